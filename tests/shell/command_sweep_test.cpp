// The sweep over the command tables: every character command (1..36) run by a character on the
// screen and by the hero, and every item flow command (1..21) run from the list of an item the hero
// takes, each with every number it keeps in turn at the extremes of its width (the integer
// parameters, the numbers of its move or shot record, and for character commands its own time,
// sound and flags), the others at ordinary values, played a few frames headless under the
// sanitizers. A command is run in a few ordinary forms at once, so that one value reaches the
// different roads the command takes.
#include <array>
#include <type_traits>
#include <string>
#include <vector>

#include "project/ed_move.h"
#include "project/ed_shot.h"
#include "script/code.h"
#include "tests/shell/sweep_fixture.h"
#include "tools/sample_chips.h"

namespace {

using sweep::AlwaysFlow;
using sweep::FloatValues;
using sweep::kBystanderId;
using sweep::kChara;
using sweep::kSpareFlowId;
using sweep::NumberAddress;
using sweep::NumbersOf;
using sweep::ParamCommand;
using sweep::PokeInteger;
using sweep::sCase;
using sweep::sNumber;
using sweep::SweepTest;
using sweep::ValuesOfWidth;

// Rows of the move and shot vocabulary: directions, a shot pattern and a shot movement.
constexpr std::uint8_t kToFront = 0;
constexpr std::uint8_t kToLeft = 2;
constexpr std::uint8_t kToRight = 3;
constexpr std::uint8_t kToUp = 6;
constexpr std::uint8_t kToUpRight = 10;
constexpr std::uint8_t kSpreadPattern = 2;
constexpr std::uint8_t kAimAtHero = 1;

cFlowCommand Command(std::uint8_t set, std::uint8_t number, std::int16_t useTime = 0,
                     std::initializer_list<std::int32_t> params = {}) {
  cFlowCommand command = ParamCommand(set, number, params);
  command.m_UseTime = useTime;
  return command;
}

// A command of number with its move or shot record (made new) set by set.
template <class Record, class Set>
cFlowCommand WithRecord(std::uint8_t number, std::int16_t useTime, Set set) {
  cFlowCommand command = Command(kChara, number, useTime);
  if constexpr (std::is_same_v<Record, cEdMove>) {
    NewEdMove(command.m_Move);
    set(*command.m_Move);
  } else {
    NewEdShot(command.m_Shot);
    set(*command.m_Shot);
  }
  return command;
}

template <class Set>
cFlowCommand Move(std::uint8_t number, std::int16_t useTime, Set set) {
  return WithRecord<cEdMove>(number, useTime, set);
}

template <class Set>
cFlowCommand Shot(std::uint8_t number, std::int16_t useTime, Set set) {
  return WithRecord<cEdShot>(number, useTime, set);
}

// One shot ahead at speed 6, living a second; the changes of a form on top.
cFlowCommand Fire(std::int16_t useTime, void (*change)(cEdShot&)) {
  return Shot(kCharaShot, useTime, [change](cEdShot& s) {
    s.m_Byte36 = 1;
    s.m_PatternParams[1] = 1;
    s.m_Direction = kToFront;
    s.m_Speed = 60;
    s.m_LimitedLife = 1;
    s.m_Word102 = 10;
    s.m_Picture = kShotStar;
    s.m_Word112 = 1;
    if (change) change(s);
  });
}

cFlowCommand Summon(std::uint8_t number, std::int16_t index) {
  return Shot(number, 1, [index](cEdShot& s) {
    s.m_Byte36 = 1;
    s.m_PatternParams[1] = 1;
    s.m_Direction = kToFront;
    s.m_SummonIndex = index;
  });
}

cFlowCommand Code(const std::string& text) {
  cFlowCommand command = Command(kChara, kCharaCode);
  command.m_Code = text;
  return command;
}

cFlowCommand Text(cFlowCommand command) {
  command.m_Code = SJ("スイープ");
  return command;
}

// ステータスの操作 on a status: what (0 a status, 1 a variable), variable set and index, owner, status,
// operation, operand kind, constant.
cFlowCommand Status(std::int32_t what, std::int32_t set, std::int32_t index, std::int32_t owner, std::int32_t status,
                    std::int32_t operation, std::int32_t operand = 0, std::int32_t constant = 3) {
  return Command(kChara, kCharaStatus, 0, {what, set, index, owner, status, operation, operand, constant, 1, 9, 0, 4, 0, 1});
}

// Every status of the actor, of the system and both kinds of variable with "+", the operations on a
// variable, each kind of operand, and the percentages of HP.
// Every status of the actor, of the system and both kinds of variable with "+", the operations on a
// variable, each kind of operand, and the percentages of HP; what can take a life away last (HP,
// the maximum HP, the time), so that the forms before it run in a list that a death ends.
std::vector<cFlowCommand> StatusForms() {
  std::vector<cFlowCommand> forms;
  constexpr std::int32_t kCharaStatuses = 15;
  constexpr std::int32_t kSystemStatuses = 5;
  constexpr std::int32_t kHp = 1, kMaxHp = 3, kTime = 0;
  for (std::int32_t s = 0; s < kCharaStatuses; ++s)
    if (s != kHp && s != kMaxHp) forms.push_back(Status(0, 0, 4, 0, s, 1));
  for (std::int32_t s = 1; s < kSystemStatuses; ++s) forms.push_back(Status(0, 0, 0, 2, s, 1));
  for (std::int32_t op = 0; op <= 6; ++op) forms.push_back(Status(1, 0, 4, 0, 0, op));
  forms.push_back(Status(1, 1, 4, 0, 0, 3));
  for (std::int32_t operand = 1; operand <= 3; ++operand) forms.push_back(Status(1, 1, 5, 0, 0, 1, operand));
  forms.push_back(Status(0, 0, 0, 2, kTime, 1));
  cFlowCommand percent = Status(0, 0, 0, 1, kHp, 6);
  percent.m_Params.At(14) = 1;
  forms.push_back(percent);
  for (std::int32_t mode = 1; mode <= 2; ++mode) {
    cFlowCommand hp = Status(0, 0, 0, 0, mode == 1 ? kHp : 2, 3);
    hp.m_Params.At(15) = mode;
    hp.m_Params.At(16) = 1;
    forms.push_back(hp);
  }
  forms.push_back(Status(0, 0, 4, 0, kMaxHp, 1));
  forms.push_back(Status(0, 0, 4, 0, kHp, 1));
  return forms;
}

// ステータスの操作2: each state of the actor, both auto-scroll axes; vanishing last.
std::vector<cFlowCommand> StateForms() {
  std::vector<cFlowCommand> forms;
  for (std::int32_t which : {1, 2, 3, 4, 5, 6}) forms.push_back(Command(kChara, kCharaStatus2, 0, {0, which, which == 5 ? 2 : 1}));
  forms.push_back(Command(kChara, kCharaStatus2, 0, {2, 0, 1}));
  forms.push_back(Command(kChara, kCharaStatus2, 0, {2, 1, 1}));
  forms.push_back(Command(kChara, kCharaStatus2, 0, {0, 0, 1}));
  return forms;
}

// The ordinary forms of a character command, each doing something on the sweep's stage; commands
// of other numbers among them only help (the hero running before it jumps) and are not swept.
// Commands that take time run side by side.
std::vector<cFlowCommand> CharaForms(std::uint8_t number) {
  switch (number) {
    case kCharaWait: return {Command(kChara, kCharaWait, 2)};
    case kCharaStraightMove:
      return {Move(number, 3, [](cEdMove& m) { m.m_Direction = kToLeft; }),
              Move(number, 3, [](cEdMove& m) {
                m.m_Direction = kToUpRight;
                m.m_StartAngle = 10;
                m.m_Inertia = 1;
                m.m_InertiaLimit = 30;
              }),
              Move(number, 3, [](cEdMove& m) {
                m.m_TargetMode = 1;
                m.m_TargetCellsX = 2;
                m.m_TargetCellsY = -1;
                m.m_TargetDotsX = 5;
                m.m_Speed = 20;
                m.m_TimeMode = 1;
                m.m_Distance = 4;
              })};
    case kCharaGroundTurnMove: return {Move(number, 3, [](cEdMove& m) { m.m_Speed = 10; })};
    case kCharaCircleMove:
      return {Move(number, 5, [](cEdMove& m) {
                m.m_Radius = 2;
                m.m_Distance = 360;
              }),
              Move(number, 5, [](cEdMove& m) {
                m.m_Radius = 1;
                m.m_StartAngle = 90;
                m.m_Distance = 30;
                m.m_TimeMode = 1;
                m.m_Speed = 30;
                m.m_MirrorX = 1;
              })};
    case kCharaChargeMove:
      return {Move(number, 3, [](cEdMove& m) { m.m_Speed = 20; }),
              Move(number, 3, [](cEdMove& m) {
                m.m_Speed = 20;
                m.m_StartAngle = 30;
                m.m_TargetCellsX = 1;
              })};
    case kCharaHomingMove:
      return {Move(number, 3, [](cEdMove& m) {
                m.m_Speed = 15;
                m.m_Radius = 2;
              }),
              Move(number, 3, [](cEdMove& m) { m.m_Speed = 15; })};
    case kCharaAvoidScreenMove: return {Move(number, 3, [](cEdMove& m) { m.m_Direction = kToLeft; })};
    case kCharaCancelMove: return {Command(kChara, number, 1)};
    case kCharaTurn: return {Command(kChara, number, 1, {2}), Command(kChara, number, 1, {4})};
    case kCharaJump:
      // The hero runs right meanwhile, so that the run-up jump weighs its speed between the two
      // heights. A character jumps once a step: the run-up jump comes first.
      return {Move(kCharaStraightMove, 3,
                   [](cEdMove& m) {
                     m.m_Direction = kToRight;
                     m.m_Speed = 120;
                     m.m_Inertia = 1;
                     m.m_InertiaLimit = 30;
                   }),
              Command(kChara, number, 1, {2, 60, 5, 0, 2}), Command(kChara, number, 1, {0, 0, 3, 0, 0})};
    case kCharaShot:
      return {Fire(2, nullptr), Fire(2, [](cEdShot& s) {
                s.m_Pattern = kSpreadPattern;
                s.m_Byte36 = 3;
                s.m_PatternParams[0] = 20;
                s.m_AngleStep = 15;
                s.m_Accelerating = 1;
                s.m_Acceleration = 5;
                s.m_HitEffect = kEffectSparkle;
              }),
              Fire(2, [](cEdShot& s) {
                s.m_MoveKind = kAimAtHero;
                s.m_MoveParams[0] = 2;
                s.m_LimitedRange = 1;
                s.m_Word96 = 5;
              })};
    case kCharaSword:
      return {Shot(number, 3, [](cEdShot& s) {
        s.m_MoveKind = 1;
        s.m_Word112 = 1;
      })};
    case kCharaSummonBlock: return {Summon(number, kBlockBrick)};
    case kCharaSummonChara: return {Summon(number, kCharaSignDef)};
    case kCharaSummonItem: return {Summon(number, kItemCoin)};
    case kCharaFlowControl:
      return {Command(kChara, number, 0, {0, 2, kSpareFlowId}), Command(kChara, number, 0, {3, 1, 0})};
    case kCharaStageClear: return {Command(kChara, number, 0, {1, 2, 1, 3, 4})};
    // The waits of the ordinary forms are over at once (see HoldsTheGame).
    case kCharaGameWait: return {Command(kChara, number, 0, {0})};
    case kCharaMessage:
      return {Text(Command(kChara, number, 0, {1, 0, 0, 0, 0, 1, 2, 10, 0, 1, 0, 1, 1, 3, 1, 0, 10})),
              Text(Command(kChara, number, 0, {8, 3, 3, 10, 10, 0, 0, 0, 0, 0, 1})),
              Text(Command(kChara, number, 0, {4, 0, 0, -8, 0, 1, 2, 0, 1}))};
    case kCharaWarp:
      return {Move(number, 0, [](cEdMove& m) {
                m.m_Direction = kToLeft;
                m.m_Distance = 1;
              }),
              Move(number, 0, [](cEdMove& m) {
                m.m_TargetMode = 1;
                m.m_Direction = kToUp;
                m.m_Distance = 2;
              }),
              Move(number, 0, [](cEdMove& m) {
                m.m_TargetMode = 2;
                m.m_TargetCellsX = 2;
                m.m_TargetDotsY = -4;
              })};
    case kCharaSetTarget:
      return {Command(kChara, number, 0, {3, 0, 1, 0, 1, 0, 0, 0, 1, kBystanderId}), Command(kChara, number, 0, {2, 0, 1})};
    case kCharaStatus: return StatusForms();
    case kCharaStatus2: return StateForms();
    case kCharaGetItem: return {Command(kChara, number, 0, {0, kItemGem})};
    case kCharaChangeGraphic: return {Command(kChara, number, 0, {kChipChara, kCharaSign, 0})};
    case kCharaChangeAnimeSet: return {Command(kChara, number, 0, {0})};
    case kCharaPlayAnime: return {Command(kChara, number, 0, {2})};
    case kCharaPlayEffect:
      return {Command(kChara, number, 0, {kEffectSparkle, 1, 0, 0, 0, 0, 100, 0}),
              Command(kChara, number, 0, {kEffectBurst, 4, 3, 3, 5, 5, 50, 0}),
              Command(kChara, number, 0, {kEffectSparkle, 3, 2, 2, 0, 0, -100, 0})};
    case kCharaCharaEffect:
      return {Command(kChara, number, 0, {kCharaEffectFlash, 0, 0}), Command(kChara, number, 0, {kCharaEffectSpin, 2, 1})};
    case kCharaScreenEffect:
      return {Command(kChara, number, 0, {kScrEffectShake, 0, 0}), Command(kChara, number, 0, {kScrEffectWave, 1, 1})};
    case kCharaShowPicture:
      return {Command(kChara, number, 0, {kPictureSign, 0, 0, 0, 0, 0, 0, 100, 2, 10, 0, 1}),
              Command(kChara, number, 0, {kPictureBanner, 4, 2, 2, 8, 8, 1, 50, 1, 0, 0, 0, 1, 4}),
              Command(kChara, number, 0, {kPictureStop, 1, 0, 0, 0, 0, 0, 100, 2, 0, 1})};
    case kCharaScreenColor: return {Command(kChara, number, 0, {255, 255, 255, 60, 0, 2, 1, 2})};
    case kCharaBackground: return {Command(kChara, number, 0, {1, 2})};
    case kCharaSound: return {Command(kChara, number, 0, {kSoundBlock})};
    case kCharaMusic: return {Command(kChara, number, 0, {kMusicStage, 1}), Command(kChara, number, 0, {kMusicChallenge, 0})};
    case kCharaCode: return {Code("S1 = S1 + 1")};
    default: return {};
  }
}

// The forms of an item flow command: those of the character command under the same label, and for
// フローの変更 an addition, a change and a deletion of flow "A".
std::vector<cFlowCommand> ItemForms(std::uint8_t number) {
  if (number == kFlowChange) {
    cFlow added = AlwaysFlow({Command(kChara, kCharaWait, 1)});
    added.m_FlowId = 1;
    std::vector<cFlowCommand> forms;
    for (std::int32_t operation : {0, 1, 2}) {
      cFlowCommand change = Command(kFlowCommandSet, kFlowChange, 0, {operation, 1});
      change.m_Flows.push_back(added);
      forms.push_back(change);
    }
    return forms;
  }
  std::vector<cFlowCommand> forms;
  for (cFlowCommand form : CharaForms(static_cast<std::uint8_t>(number + kFlowToCharaCommand))) {
    // Only commands that the list has; a list runs at once, so none takes time.
    if (form.m_CommandNumber != number + kFlowToCharaCommand) continue;
    form.m_CommandSet = kFlowCommandSet;
    form.m_CommandNumber = number;
    form.m_UseTime = 0;
    forms.push_back(form);
  }
  return forms;
}

// Whether the parameter of the command (by its character command) can make it hold the game to
// the end of a run: the time of ゲームウエイト, the end, time and stop of メッセージ and of
// ピクチャーの表示, and the wait of エフェクトの実行 (for the effect's whole time).
bool HoldsTheGame(int charaCommand, int param) {
  switch (charaCommand) {
    case kCharaGameWait: return param == 0;
    case kCharaMessage: return param >= 6 && param <= 8;
    case kCharaPlayEffect: return param == 7;
    case kCharaShowPicture: return param >= 8 && param <= 10;
    default: return false;
  }
}

// Whether the command changes the whole stage in a way that would hide what the other cases of its
// run do: the stage's end, and the hero's death by a status or by code.
bool EndsThePlay(int charaCommand) {
  return charaCommand == kCharaStageClear || charaCommand == kCharaStatus || charaCommand == kCharaStatus2 ||
         charaCommand == kCharaCode;
}

// The record of the cases that may end the hero's life from a character's flow (code naming "pl"),
// and of those a death would keep from running.
constexpr const char* kHerosLife = "the hero's life";

// Whether the stage has only one of what the command sets, so that the last case of a run to set
// it would be the only one shown: the screen's effect and colour, the music, the background.
bool SetsTheOnlyOne(int charaCommand) {
  return charaCommand == kCharaScreenEffect || charaCommand == kCharaScreenColor || charaCommand == kCharaMusic ||
         charaCommand == kCharaBackground;
}

// The windows and pictures of a run's cases each have an ID of their own: one would replace another.
void OwnIds(cFlowCommand& command) {
  static std::int32_t next = 0;
  const int chara = CharaEquivalent(command.m_CommandSet, command.m_CommandNumber);
  if (chara != kCharaMessage && chara != kCharaShowPicture) return;
  constexpr int kId = 13;
  next = next % 9000 + 1;
  command.m_Params.At(kId) = 100 + next;
}

std::string CommandName(std::uint8_t set, std::uint8_t number) {
  const CommandDesc* row = FindCommand(set, number);
  return std::string(set == kChara ? "character command " : "item flow command ") + std::to_string(number) + " (" +
         (row ? Cp932ToUtf8(row->label) : "?") + ")";
}

class CommandSweep : public SweepTest {
 protected:
  // The command's forms with one change made to each form of the command (helpers stay as they are).
  static sCase Changed(std::uint8_t set, std::uint8_t number, const std::vector<cFlowCommand>& forms,
                       const std::string& what, const std::function<void(cFlowCommand&)>& change) {
    sCase c;
    c.name = CommandName(set, number) + " " + what;
    const int chara = CharaEquivalent(set, number);
    // A change of the hero's flows may take away the flows that take the other cases' items.
    c.endsThePlay = EndsThePlay(chara) || (set == kFlowCommandSet && number == kFlowChange);
    if (SetsTheOnlyOne(chara)) c.record = CommandName(set, number);

    std::vector<cFlowCommand> changed = forms;
    for (cFlowCommand& form : changed)
      if (form.m_CommandSet == set && form.m_CommandNumber == number) {
        OwnIds(form);
        change(form);
      }
    (set == kChara ? c.charaCommands : c.itemCommands) = changed;
    return c;
  }

  // Each number of a record that every form of the command holds (its move or shot record, or the
  // command itself), at the values of its width.
  template <class Record>
  static void SweepRecord(std::vector<sCase>& cases, std::uint8_t set, std::uint8_t number,
                          const std::vector<cFlowCommand>& forms, const char* what, Record* (*recordOf)(cFlowCommand&),
                          int firstField = 0) {
    cFlowCommand sample;
    for (const cFlowCommand& form : forms)
      if (form.m_CommandSet == set && form.m_CommandNumber == number) sample = form;
    Record* shape = recordOf(sample);
    if (shape == nullptr) return;
    for (const sNumber& n : NumbersOf(*shape)) {
      if (n.field < firstField) continue;
      const std::string where = std::string(what) + " field " + std::to_string(n.field) +
                                (n.element ? "[" + std::to_string(n.element) + "]" : "") + " = ";
      if (n.bytes == 8) {
        for (double v : FloatValues())
          cases.push_back(Changed(set, number, forms, where + std::to_string(v), [n, v, recordOf](cFlowCommand& f) {
            std::memcpy(NumberAddress(*recordOf(f), n), &v, sizeof v);
          }));
        continue;
      }
      for (std::int64_t v : ValuesOfWidth(n.bytes))
        cases.push_back(Changed(set, number, forms, where + std::to_string(v), [n, v, recordOf](cFlowCommand& f) {
          PokeInteger(NumberAddress(*recordOf(f), n), n.bytes, v);
        }));
    }
  }

  // The command as it is, then each of its numbers in turn at its extremes.
  static void AddCommandCases(std::vector<sCase>& cases, std::uint8_t set, std::uint8_t number) {
    const std::vector<cFlowCommand> forms = set == kChara ? CharaForms(number) : ItemForms(number);
    // The hero jumps once a step: the first jump of a run is the only one the hero makes, and only
    // the hero's jump reads the run-up parameters. The jump as it is and each case of a parameter
    // play without another of them; the cases of its own numbers, which the hero reads as every
    // character does, come after them.
    const bool heroAlone = CharaEquivalent(set, number) == kCharaJump;
    cases.push_back(Changed(set, number, forms, "as it is", [](cFlowCommand&) {}));
    if (heroAlone) cases.back().record = CommandName(set, number);
    const int params = static_cast<int>(CommandParamCount(set, number));
    for (int p = 0; p < params; ++p)
      for (std::int64_t v : ValuesOfWidth(4)) {
        cases.push_back(Changed(set, number, forms, "P[" + std::to_string(p) + "] = " + std::to_string(v),
                                [p, v](cFlowCommand& f) { f.m_Params.At(p) = static_cast<std::int32_t>(v); }));
        if (heroAlone) cases.back().record = CommandName(set, number);
        if (HoldsTheGame(CharaEquivalent(set, number), p)) {
          cases.back().holdsTheGame = true;
          // A death by code before it in its step would keep its actor from running.
          if (set == kChara) cases.back().record = kHerosLife;
        }
      }
    SweepRecord<cEdMove>(cases, set, number, forms, "move record", [](cFlowCommand& f) { return f.m_Move.get(); });
    SweepRecord<cEdShot>(cases, set, number, forms, "shot record", [](cFlowCommand& f) { return f.m_Shot.get(); });
    // The command's own numbers after its set and number: time, time step, side by side, sound and
    // where it plays, animation. Only characters' flows give them a meaning.
    if (set == kChara)
      SweepRecord<cFlowCommand>(cases, set, number, forms, "command", [](cFlowCommand& f) { return &f; }, 2);
  }

  // "コードの実行" keeps no numbers but its text: the text sets every field and variable it can name
  // to the value, and reckons with it.
  static void AddCodeCases(std::vector<sCase>& cases) {
    const std::uint8_t number = kCharaCode;
    cases.push_back(Changed(kChara, number, CharaForms(number), "as it is", [](cFlowCommand&) {}));
    for (std::int64_t v : ValuesOfWidth(4)) {
      const std::string n = std::to_string(v);
      sCase c;
      c.name = CommandName(kChara, number) + " with " + n + " in its text";
      c.endsThePlay = EndsThePlay(number);
      c.record = kHerosLife;  // "pl" is the hero
      for (const char* object : {"my", "tg", "pl"})
        for (const char* field : CodeCharaFields) c.charaCommands.push_back(Code(std::string(object) + "." + field + " = " + n));
      for (const char* field : CodeSysFields) c.charaCommands.push_back(Code(std::string("sys.") + field + " = " + n));
      for (const char* op : {"+", "-", "*", "/", "%"})
        c.charaCommands.push_back(Code("S2 = " + n + " " + op + " -1 " + op + " " + n));
      c.charaCommands.push_back(Code("C3 = rand(" + n + ", 6) + rand(-5, " + n + ")"));
      c.charaCommands.push_back(Code("my.hp = my.hp * " + n));
      cases.push_back(c);
    }
  }
};

// The commands of each test: the characters' in four groups, then the items'.
enum class eCommandGroup { kMoves, kShots, kScript, kPresentation, kItems };

struct sGroup {
  eCommandGroup group;
  const char* name;
  std::uint8_t set;
  std::vector<std::uint8_t> numbers;
};

const std::array<sGroup, 5>& Groups() {
  static const std::array<sGroup, 5> groups = {{
      {eCommandGroup::kMoves, "Moves", kChara, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}},
      {eCommandGroup::kShots, "ShotsAndSummons", kChara, {11, 12, 13, 14, 15}},
      {eCommandGroup::kScript, "FlowsStatusMessages", kChara, {16, 17, 18, 19, 21, 22, 23, 24}},
      {eCommandGroup::kPresentation, "Presentation", kChara, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
      {eCommandGroup::kItems, "ItemFlowCommands", kFlowCommandSet, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                    12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
  }};
  return groups;
}

class CommandSweepGroup : public CommandSweep, public ::testing::WithParamInterface<eCommandGroup> {};

TEST_P(CommandSweepGroup, EveryNumberAtItsExtremesPlaysWithoutAFault) {
  const sGroup& group = Groups().at(static_cast<std::size_t>(GetParam()));
  std::vector<sCase> cases;
  for (std::uint8_t number : group.numbers) {
    if (group.set == kChara && number == kCharaCode)
      AddCodeCases(cases);
    else
      AddCommandCases(cases, group.set, number);
  }
  PlayCases(cases);
  EXPECT_TRUE(m_Failures.empty()) << m_Failures.size() << " of " << m_Cases << " cases failed:\n" << Findings();
}

std::string CommandGroupName(const ::testing::TestParamInfo<eCommandGroup>& info) {
  return Groups().at(static_cast<std::size_t>(info.param)).name;
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandSweepGroup,
                         ::testing::Values(eCommandGroup::kMoves, eCommandGroup::kShots, eCommandGroup::kScript,
                                           eCommandGroup::kPresentation, eCommandGroup::kItems),
                         CommandGroupName);

// The tables are covered whole: a command added to a table and left out of the groups, or left
// without ordinary forms, shows here.
TEST(CommandSweepTables, EveryCommandHasAGroupAndOrdinaryForms) {
  for (std::uint8_t set : {kCharaCommandSet, kFlowCommandSet}) {
    const cCommandTable* table = CommandTableOfSet(set);
    ASSERT_NE(table, nullptr);
    for (int number = 1; number < table->Size(); ++number) {
      int groups = 0;
      for (const sGroup& g : Groups())
        for (std::uint8_t n : g.numbers) groups += g.set == set && n == number;
      EXPECT_EQ(groups, 1) << CommandName(set, static_cast<std::uint8_t>(number));
      const auto forms = set == kCharaCommandSet ? CharaForms(static_cast<std::uint8_t>(number))
                                                 : ItemForms(static_cast<std::uint8_t>(number));
      EXPECT_FALSE(forms.empty()) << CommandName(set, static_cast<std::uint8_t>(number));
    }
  }
}

}  // namespace
