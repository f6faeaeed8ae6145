// The sweep over the database's numbers: each number of the entries that the characters on the
// sweep's stage use, in each of the ten tables, in turn at the extremes of its width, the others as
// the sample game has them; the table written with the program's writer, read again by the run's
// program, and a few frames played headless under the sanitizers. On the stage the hero and a
// flying actor are drawn with animation set 0 and run animation 2, both effects, the sword, every
// picture and sound, and the music; one character is drawn from a dedicated bitmap. For the
// character effects sixteen block characters each run one of another kind; the screen effects show
// one kind after another.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "project/database.h"
#include "project/ed_shot.h"
#include "project/condition.h"
#include "project/effect_params.h"
#include "play/stage_bitmaps.h"
#include "tests/shell/sweep_fixture.h"
#include "tests/support/bmp_writer.h"

namespace {

using sweep::AlwaysFlow;
using sweep::kChara;
using sweep::kFloorRow;
using sweep::NumberAddress;
using sweep::NumbersOf;
using sweep::OwnChara;
using sweep::ParamCommand;
using sweep::PokeInteger;
using sweep::sCase;
using sweep::sNumber;
using sweep::sRunSetup;
using sweep::SweepTest;
using sweep::ValuesOfWidth;

// The sweep's additions to the sample's database: a dedicated bitmap of 2 x 2 cells, a second part
// of the sword, and one character and one screen effect of each kind with the kind's defaults.
constexpr const char* kCharaBitmapFile = "bmp\\chara_sp\\Sweep.bmp";
constexpr std::int16_t kCharaBitmapEntry = 1;
constexpr std::int32_t kFirstKindEntry = 1;

cFlowCommand CharaCommand(std::uint8_t number, std::initializer_list<std::int32_t> params, std::int16_t useTime = 0) {
  cFlowCommand command = ParamCommand(kChara, number, params);
  command.m_UseTime = useTime;
  return command;
}

template <class Def>
void FillKinds(CheckedVector<Def>& table, int kinds, std::span<const ParamDesc> params) {
  table.resize(static_cast<std::size_t>(kFirstKindEntry));
  for (int kind = 1; kind <= kinds; ++kind) {
    Def def;
    def.m_Name = "kind " + std::to_string(kind);
    def.m_Kind = kind;
    for (int p = 0; p < kEffectParamCount; ++p)
      if (const ParamDesc* row = EffectParamRow(params, kind, p)) def.m_Params[p] = row->defaultValue;
    table.push_back(def);
  }
}

// Where a swept number lives: the places in the database it is written to (one, or the same number
// of several entries), and its width.
struct sSlot {
  std::string name;
  std::string record;  // the record (or records) it is a number of
  int bytes;
  std::function<std::vector<void*>(cDatabase&)> places;
};

// One slot per number of record (registered order), named after it.
template <class Get>
void AddNumbers(std::vector<sSlot>& slots, cDatabase& database, const std::string& name, Get get) {
  for (const sNumber& n : NumbersOf(get(database))) {
    const std::string where = name + " field " + std::to_string(n.field) + (n.element ? "[" + std::to_string(n.element) + "]" : "");
    slots.push_back({where, name, n.bytes,
                     [get, n](cDatabase& db) { return std::vector<void*>{NumberAddress(get(db), n)}; }});
  }
}

class DatabaseSweep : public SweepTest {
 protected:
  void PrepareGame() override {
    m_Database = std::make_unique<cDatabase>();
    cDatabase& db = *m_Database;
    BuildSampleDatabase(db);
    cBmpCharaExcDef bitmap;
    bitmap.m_Name = "sweep";
    bitmap.m_FileName = kCharaBitmapFile;
    db.m_CharaBitmaps.push_back(bitmap);
    cSwordTypeDef& sword = db.m_SwordTypes.At(db.m_SwordTypes.Size() - 1);
    cSwordPartDef second = sword.m_Parts.At(0);
    // Each part a tenth of a second, so that a run shows both; the second further out.
    sword.m_Parts.At(0).m_Values[9] = 1;
    second.m_Values[0] = 8;
    second.m_Values[9] = 1;
    sword.m_Parts.push_back(second);
    FillKinds(db.m_CharaEffects, kCharaEffectKindCount, CharaEffectParams());
    FillKinds(db.m_ScrEffects, kScrEffectKindCount, ScrEffectParams());
    ASSERT_EQ(db.SaveDatabase(), 1);
    BmpSpec cells{.width = 64, .height = 64, .bpp = 24};
    cells.pixels.assign(64 * 64, 0x40A060u);
    WriteHostFile("bmp/chara_sp/Sweep.bmp", MakeBmp(cells));
  }

  // Every number of the entries the stage uses.
  std::vector<sSlot> Slots() {
    cDatabase& db = *m_Database;
    std::vector<sSlot> slots;
    const std::string set = "AnimeSet.dat set 0";
    AddNumbers(slots, db, set, [](cDatabase& d) -> cDataRecord& { return d.m_AnimeSets.At(0); });
    for (int e = 0; e < db.m_AnimeSets.At(0).m_Entries.Size(); ++e) {
      const std::string entry = set + " entry " + std::to_string(e);
      AddNumbers(slots, db, entry, [e](cDatabase& d) -> cDataRecord& { return d.m_AnimeSets.At(0).m_Entries.At(e); });
      for (int f = 0; f < db.m_AnimeSets.At(0).m_Entries.At(e).m_Frames.Size(); ++f)
        AddNumbers(slots, db, entry + " frame " + std::to_string(f), [e, f](cDatabase& d) -> cDataRecord& {
          return d.m_AnimeSets.At(0).m_Entries.At(e).m_Frames.At(f);
        });
    }
    const int anime = kPlayedAnime;
    AddNumbers(slots, db, "Anime.dat entry 2", [](cDatabase& d) -> cDataRecord& { return d.m_Animes.At(kPlayedAnime); });
    for (int f = 0; f < db.m_Animes.At(anime).m_Frames.Size(); ++f)
      AddNumbers(slots, db, "Anime.dat entry 2 frame " + std::to_string(f),
                 [f](cDatabase& d) -> cDataRecord& { return d.m_Animes.At(kPlayedAnime).m_Frames.At(f); });
    AddNumbers(slots, db, "CharaBitmap.dat entry 1",
               [](cDatabase& d) -> cDataRecord& { return d.m_CharaBitmaps.At(kCharaBitmapEntry); });
    const int sword = db.m_SwordTypes.Size() - 1;
    AddNumbers(slots, db, "SwordType.dat entry 1", [sword](cDatabase& d) -> cDataRecord& { return d.m_SwordTypes.At(sword); });
    for (int p = 0; p < db.m_SwordTypes.At(sword).m_Parts.Size(); ++p)
      AddNumbers(slots, db, "SwordType.dat entry 1 part " + std::to_string(p),
                 [sword, p](cDatabase& d) -> cDataRecord& { return d.m_SwordTypes.At(sword).m_Parts.At(p); });
    for (int e : {kEffectSparkle, kEffectBurst}) {
      const std::string effect = "Effect.dat entry " + std::to_string(e);
      AddNumbers(slots, db, effect, [e](cDatabase& d) -> cDataRecord& { return d.m_Effects.At(e); });
      for (int f = 0; f < db.m_Effects.At(e).m_Frames.Size(); ++f)
        AddNumbers(slots, db, effect + " frame " + std::to_string(f),
                   [e, f](cDatabase& d) -> cDataRecord& { return d.m_Effects.At(e).m_Frames.At(f); });
    }
    // The same number of every character effect at once, each kind on a character of its own, and
    // of every screen effect, each kind shown in turn.
    auto everyKind = [&slots](const std::string& name, auto table, int kinds) {
      cDatabase probe;
      for (const sNumber& n : NumbersOf(table(probe).At(0)))
        slots.push_back({name + " every kind's field " + std::to_string(n.field) +
                             (n.element ? "[" + std::to_string(n.element) + "]" : ""),
                         name, n.bytes,
                         [n, table, kinds](cDatabase& d) {
                           std::vector<void*> places;
                           for (int k = 1; k <= kinds; ++k) places.push_back(NumberAddress(table(d).At(kFirstKindEntry - 1 + k), n));
                           return places;
                         }});
    };
    everyKind("CharaEffect.dat", [](cDatabase& d) -> CheckedVector<cCharaEffectDef>& { return d.m_CharaEffects; },
              kCharaEffectKindCount);
    everyKind("ScrEffect.dat", [](cDatabase& d) -> CheckedVector<cScrEffectDef>& { return d.m_ScrEffects; },
              kScrEffectKindCount);
    // Pictures, sounds and music keep a number for the editing program: every entry's at once.
    auto every = [&slots](const std::string& name, auto table) {
      cDatabase probe;
      for (const sNumber& n : NumbersOf(table(probe).At(0)))
        slots.push_back({name + " every entry's field " + std::to_string(n.field), name, n.bytes, [n, table](cDatabase& d) {
                           std::vector<void*> places;
                           for (auto& def : table(d)) places.push_back(NumberAddress(def, n));
                           return places;
                         }});
    };
    every("Picture.dat", [](cDatabase& d) -> CheckedVector<cPictureDef>& { return d.m_Pictures; });
    every("Sound.dat", [](cDatabase& d) -> CheckedVector<cSoundDef>& { return d.m_Sounds; });
    every("Bgm.dat", [](cDatabase& d) -> CheckedVector<cBgmDef>& { return d.m_Bgms; });
    return slots;
  }

  // What a run shows: the hero and the actor run the commands that use the tables, and one
  // character is drawn from the dedicated bitmap. The screen effect is the first kind's. What only
  // the effects' numbers need: with everyEffectKind, sixteen block characters each run a character
  // effect of its own kind, and a presenter shows every kind of screen effect in turn, one a step
  // (it counts its steps in a stage variable, and its flow for each kind runs on the step the count
  // names).
  sRunSetup StageSetup(bool everyEffectKind) {
    sRunSetup setup;
    cFlowCommand swing = ParamCommand(kChara, kCharaSword, {});
    swing.m_UseTime = 3;
    swing.m_Parallel = 1;
    NewEdShot(swing.m_Shot);
    swing.m_Shot->m_MoveKind = 1;
    swing.m_Shot->m_Word112 = 1;
    swing.m_Shot->m_HitEffect = kEffectBurst;
    std::vector<cFlowCommand>& commands = setup.content.charaCommands;
    commands = {CharaCommand(kCharaStatus2, {0, 4, 1}),  // invincible: the set's invincible cells
                CharaCommand(kCharaPlayAnime, {kPlayedAnime}),
                CharaCommand(kCharaPlayEffect, {kEffectSparkle, 1, 0, 0, 0, 0, 100, 0}),
                CharaCommand(kCharaPlayEffect, {kEffectBurst, 4, 3, 3, 5, 5, 150, 0}),
                CharaCommand(kCharaScreenEffect, {kFirstKindEntry, 0, 1}),
                swing};
    for (std::int32_t picture : {kPictureSign, kPictureBanner, kPictureStop})
      commands.push_back(CharaCommand(kCharaShowPicture, {picture, 4, picture * 3, 2, 0, 0, 0, 100, 2, 10}));
    for (std::int32_t sound = 1; sound < kSampleSoundCount; ++sound) {
      commands.push_back(CharaCommand(kCharaSound, {sound}));
      commands.back().m_SoundOnScreenOnly = 0;
    }
    commands.push_back(CharaCommand(kCharaMusic, {kMusicStage, 0}));
    // Frames enough for the sword's two parts of a tenth each; for every screen effect, one a step,
    // after the fade-in and the ready state.
    setup.frames = everyEffectKind ? std::max(kScrEffectKindCount + 3, 14) : 14;
    setup.alter = [everyEffectKind](cStageData& stage) {
      if (everyEffectKind) {
        constexpr std::int32_t kCounter = 9;  // stage variable S9
        cCharaDef presenter = OwnChara(kCharaFlyerDef, 10, 2);
        presenter.m_Flows.push_back(AlwaysFlow({CharaCommand(kCharaStatus, {1, 1, kCounter, 0, 0, 1, 0, 1})}));
        for (std::int32_t kind = 1; kind <= kScrEffectKindCount; ++kind) {
          cFlow show = AlwaysFlow({CharaCommand(kCharaScreenEffect, {kFirstKindEntry - 1 + kind, kind % 3, 1})});
          cConditionDef step;
          step.m_Kind = kConditionStageVar;
          step.m_Number = kCounter;
          step.m_Value = kind;  // operator 0: equal
          show.m_Conditions.assign(1, step);
          presenter.m_Flows.push_back(show);
        }
        stage.m_PlacedCharas.push_back(presenter);
      }
      for (int k = 1; everyEffectKind && k <= kCharaEffectKindCount; ++k) {
        cCharaDef chara = OwnChara(kCharaLiftDef, 1 + k, 9 + k % 3);
        chara.m_Flows.push_back(AlwaysFlow({CharaCommand(kCharaCharaEffect, {kFirstKindEntry - 1 + k, k % 3, 1})}));
        stage.m_PlacedCharas.push_back(chara);
      }
      cCharaDef dedicated = OwnChara(kCharaSignDef, 17, kFloorRow - 1);
      dedicated.m_ChipSource = kChipCharaBitmap;
      dedicated.m_ChipIndex = kCharaBitmapEntry;
      stage.m_PlacedCharas.push_back(dedicated);
    };
    // Each run's tables are written here and read again by the run's program, which checks the
    // stage against what it read. The dedicated bitmap's cells decide how its pictures are made
    // when the stage is entered from another scene: they are made again from the tables read.
    setup.commit = [this] { ASSERT_EQ(m_Database->SaveDatabase(), 1); };
    setup.beforeStart = [] {
      LoadProjectDatabase();
      BindLoadContext();
      LoadCharaBitmaps();
    };
    return setup;
  }

  // Each slot that which takes at each value of its width; then the tables as they were.
  void SweepSlots(const std::function<bool(const sSlot&)>& which, const sRunSetup& setup) {
    std::vector<sCase> cases;
    for (const sSlot& slot : Slots()) {
      if (!which(slot)) continue;
      for (std::int64_t v : ValuesOfWidth(slot.bytes)) {
        sCase c;
        c.name = slot.name + " = " + std::to_string(v);
        c.record = slot.record;
        auto kept = std::make_shared<std::vector<std::int64_t>>();
        c.apply = [this, slot, v, kept] {
          for (void* at : slot.places(*m_Database)) {
            std::int64_t old = 0;
            std::memcpy(&old, at, static_cast<std::size_t>(slot.bytes));
            kept->push_back(old);
            PokeInteger(at, slot.bytes, v);
          }
        };
        c.undo = [this, slot, kept] {
          std::vector<void*> places = slot.places(*m_Database);
          for (std::size_t i = places.size(); i-- > 0;) PokeInteger(places[i], slot.bytes, kept->at(i));
          kept->clear();
        };
        cases.push_back(c);
      }
    }
    PlayCases(cases, setup);
    ASSERT_EQ(m_Database->SaveDatabase(), 1);
  }

  static constexpr int kPlayedAnime = 2;
  std::unique_ptr<cDatabase> m_Database;
};

bool IsEffectOfEveryKind(const sSlot& slot) {
  return slot.record == "CharaEffect.dat" || slot.record == "ScrEffect.dat";
}

TEST_F(DatabaseSweep, AnimationsBitmapsSwordsAndEffectsAtTheirExtremesPlayWithoutAFault) {
  std::vector<sCase> plain(1);
  plain[0].name = "the sample's database as it is";
  PlayCases(plain, StageSetup(true));
  SweepSlots([](const sSlot& slot) { return !IsEffectOfEveryKind(slot); }, StageSetup(false));
  EXPECT_TRUE(m_Failures.empty()) << m_Failures.size() << " of " << m_Cases << " cases failed:\n" << Findings();
}

// A case of the character effects and one of the screen effects share a run.
TEST_F(DatabaseSweep, CharacterAndScreenEffectsOfEveryKindAtTheirExtremesPlayWithoutAFault) {
  SweepSlots(IsEffectOfEveryKind, StageSetup(true));
  EXPECT_TRUE(m_Failures.empty()) << m_Failures.size() << " of " << m_Cases << " cases failed:\n" << Findings();
}

}  // namespace
