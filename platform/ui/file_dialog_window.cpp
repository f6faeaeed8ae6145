/*
 * Runs a file open or save dialog that stays inside the game folder, drawn as a cDialogWindow from
 * a fixed template. RunFileDialogWindow builds a cFileDialog from the request, which picks the
 * starting folder and proposed name. OnInitDialog then fills the labels, the name field and the
 * list, and OnCommand turns list clicks, OK and Cancel into folder changes, name copies or Accept.
 * Every path goes through GamePathInside, which gives a game-relative path joined with
 * backslashes, or nothing for a path that leaves the folder. Fill rebuilds the list rows and
 * m_Entries together, so a row index is always an m_Entries index.
 */
#include "platform/ui/file_dialog_window.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/host/box_sink.h"
#include "platform/host/game_files.h"
#include "platform/host/text_codec.h"
#include "platform/services/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_loop.h"

namespace {

constexpr std::int32_t kFolderLabel = 1100;
constexpr std::int32_t kFileList = 1101;
constexpr std::int32_t kNameField = 1102;
constexpr std::int32_t kFilterLabel = 1103;
constexpr std::int32_t kStatusLabel = 1104;

// Positions and sizes are dialog units. The OK text is empty here because OnInitDialog sets it by
// request kind.
constexpr DialogItemTemplate kFileItems[] = {
    {-1, DialogItemKind::Static, "場所:", 6, 6, 28, 10},
    {kFolderLabel, DialogItemKind::Static, "", 34, 6, 220, 10},
    {kFileList, DialogItemKind::List, "", 6, 18, 248, 102},
    {-1, DialogItemKind::Static, "ファイル名:", 6, 126, 44, 10},
    {kNameField, DialogItemKind::Edit, "", 52, 124, 202, 14},
    {kFilterLabel, DialogItemKind::Static, "", 6, 142, 248, 10},
    {kStatusLabel, DialogItemKind::Static, "", 6, 156, 134, 10},
    {IDOK, DialogItemKind::DefPushButton, "", 146, 154, 52, 14, true},
    {IDCANCEL, DialogItemKind::PushButton, "キャンセル", 202, 154, 52, 14},
};
constexpr DialogTemplate kFileTemplate{900, 260, 172, true, kFileItems};

std::string JoinGamePath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + "\\" + name;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// '*' any run of bytes, '?' one byte, letters in either case.
bool Wildcard(std::string_view name, std::string_view pattern) {
  // star and mark remember the last '*' seen and the name byte it was last tried against. On a
  // mismatch the star swallows one more byte and matching resumes after it. Example: "save1.dat"
  // against "*.dat" retries from bytes 1 to 5, until '.' lines up and "dat" follows.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameIgnoringCase(pattern.substr(p, 1), name.substr(n, 1)))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One character of a name as the list orders it: a double-byte character by its two bytes as they
// stand (its trail byte may look like a letter), a single byte with letters in either case alike.
std::uint32_t OrderKey(std::string_view name, std::size_t at, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(name[at]);
  if (at + 1 < name.size() && IsLeadByte(lead) && IsTrailByte(static_cast<unsigned char>(name[at + 1]))) {
    *length = 2;
    // The 0x10000 bit sorts every double-byte character after every single byte, and double-byte
    // characters among themselves by lead then trail byte.
    return 0x10000u | static_cast<std::uint32_t>(lead) << 8 | static_cast<unsigned char>(name[at + 1]);
  }
  *length = 1;
  // A single byte is compared lowered, so "A" and "a" get the same key.
  return static_cast<std::uint32_t>(std::tolower(lead));
}

// The order of names in the list, as file dialogs show them: letters in either case alike and a run
// of digits by its value ("w01-2" before "w01-10"); names equal that way keep their byte order.
bool NameBefore(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // Leading zeros are dropped, but one digit is kept so "000" stays "0". A longer remaining
      // run is the larger number, and equal lengths compare as text. Example: "w01-2" against
      // "w01-10" reaches "2" and "10", and the length 1 < 2 puts it first.
      std::string_view da = a.substr(i, ei - i), db = b.substr(j, ej - j);
      while (da.size() > 1 && da.front() == '0') da.remove_prefix(1);
      while (db.size() > 1 && db.front() == '0') db.remove_prefix(1);
      if (da.size() != db.size()) return da.size() < db.size();
      // Equal values such as "01" and "1" fall through, and the scan goes on after both runs.
      if (da != db) return da < db;
      i = ei;
      j = ej;
      continue;
    }
    std::size_t li = 1, lj = 1;
    const std::uint32_t ka = OrderKey(a, i, &li), kb = OrderKey(b, j, &lj);
    if (ka != kb) return ka < kb;
    i += li;
    j += lj;
  }
  // A name that runs out first is a prefix of the other and comes first. Names still equal, such
  // as "A1" and "a01", fall back to byte order, which keeps the sort strict.
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;
}

class cFileDialog : public cDialog {
 public:
  // m_Folder starts at initialDir when it resolves inside the game folder and exists; otherwise it
  // is empty, which Fill and the folder label treat as the game folder's top.
  explicit cFileDialog(const FileDialogRequest& request) : m_Request(request) {
    Setup(kFileTemplate, nullptr, 0, nullptr);
    SetIds(kFileTemplate.id, request.owner, nullptr);
    m_Name = request.kind == FileDialogKind::kOpen ? "file-open" : "file-save";
    m_Folder = GamePathInside(request.initialDir).value_or("");
    if (!GameDirectoryExists(m_Folder)) m_Folder.clear();
    // A proposed name with folders opens in its folder.
    std::vector<std::string> parts = SplitGamePath(request.proposedName);
    if (!parts.empty()) {
      m_NameText = parts.back();
      parts.pop_back();
      std::string folder;
      for (const std::string& p : parts) folder = JoinGamePath(folder, p);
      // The !parts.empty() test after pop_back keeps a bare name from moving the folder. For
      // example, "saves\slot1.dat" gives the name "slot1.dat" and the folder "saves" if that
      // folder exists.
      if (std::optional<std::string> inside = GamePathInside(folder); inside && !parts.empty() && GameDirectoryExists(*inside))
        m_Folder = *inside;
    }
  }

  std::optional<std::string> m_Chosen;

  void OnInitDialog(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnInitDialog(wParam, lParam);
    cDialogWindow* w = Window();
    w->SetCaption(m_Request.title);
    SetDlgItemString(w, IDOK, m_Request.kind == FileDialogKind::kOpen ? SJ("開く") : SJ("保存"));
    std::string filters;
    // Filter labels are shown on one line, joined by two spaces.
    for (const FileDialogFilter& f : m_Request.filters) filters += (filters.empty() ? "" : "  ") + f.label;
    SetDlgItemString(w, kFilterLabel, filters);
    m_NameCtrl.Init(this, ControlDesc{kNameField, &m_NameText, static_cast<std::int32_t>(kFileDialogBufferSize),
                                      static_cast<std::int32_t>(kFileDialogBufferSize) - 1, 1, 0});
    m_Controls = {&m_NameCtrl};
    ValuesToControls();
    Fill();
    w->SetFocusItem(kNameField);
    // The whole proposed name is selected, so typing replaces it.
    w->SetSel(kNameField, 0, -1);
  }

  void OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override {
    cDialog::OnCommand(wParam, lParam);
    const std::uint32_t id = LOWORD(wParam);
    const std::uint32_t code = HIWORD(wParam);
    cDialogWindow* w = Window();
    if (!w) return;
    if (id == static_cast<std::uint32_t>(kFileList)) {
      const std::int32_t pick = w->ListCurrent(kFileList);
      // A click on no row gives -1, and that and any index past m_Entries are ignored.
      if (pick < 0 || pick >= static_cast<std::int32_t>(m_Entries.size())) return;
      const sEntry& entry = m_Entries[static_cast<std::size_t>(pick)];
      // A single click on a file copies its name into the field. A folder row leaves the field
      // alone and is entered only on a double click.
      if (code == LBN_SELCHANGE && !entry.folder) SetDlgItemString(w, kNameField, entry.name);
      if (code == LBN_DBLCLK) {
        if (entry.folder) {
          EnterFolder(entry.name);
        } else {
          SetDlgItemString(w, kNameField, entry.name);
          Accept();
        }
      }
      return;
    }
    if (id == IDOK && code == BN_CLICKED) return Accept();
    // Cancel ends with 0 whatever the notification, and RunFileDialogWindow reads that as no
    // choice.
    if (id == IDCANCEL) End(0);
  }

 private:
  struct sEntry {
    std::string name;
    bool folder = false;
  };

  void Status(const char* utf8) { SetDlgItemString(Window(), kStatusLabel, SJ(utf8)); }

  void Fill() {
    cDialogWindow* w = Window();
    m_Entries.clear();
    // ".." is offered only below the top, so the list never leads out of the game folder.
    if (!m_Folder.empty()) m_Entries.push_back({"..", true});
    std::vector<sEntry> folders, files;
    for (const std::string& name : ListGameDirectory(m_Folder)) {
      const std::optional<GameFileInfo> info = StatGameFile(JoinGamePath(m_Folder, name));
      // Names that cannot be stat'ed are left out of the list.
      if (!info) continue;
      if (info->isDirectory) {
        folders.push_back({name, true});
        continue;
      }
      // Folders skip the filters. A file is shown when there are no filters or when any filter's
      // pattern list matches it.
      bool match = m_Request.filters.empty();
      for (const FileDialogFilter& f : m_Request.filters) match = match || MatchesFilePattern(name, f.pattern);
      if (match) files.push_back({name, false});
    }
    const auto byName = [](const sEntry& a, const sEntry& b) { return NameBefore(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_Entries.insert(m_Entries.end(), folders.begin(), folders.end());
    m_Entries.insert(m_Entries.end(), files.begin(), files.end());
    std::vector<std::string> shown;
    shown.reserve(m_Entries.size());
    // The brackets only mark folders on screen. m_Entries keeps the bare names that EnterFolder
    // joins.
    for (const sEntry& e : m_Entries) shown.push_back(e.folder ? "[" + e.name + "]" : e.name);
    w->SetListEntries(kFileList, std::move(shown));
    SetDlgItemString(w, kFolderLabel, m_Folder.empty() ? "\\" : "\\" + m_Folder);
  }

  // True when the folder could be entered.
  bool EnterFolder(const std::string& name) {
    const std::optional<std::string> inside = GamePathInside(JoinGamePath(m_Folder, name));
    if (!inside) {
      Status("ゲームフォルダの外は選べません");
      return false;
    }
    // An empty result is the top, reached through ".." from a first-level folder, and is taken
    // without an existence check. A missing folder returns false with no status.
    if (!inside->empty() && !GameDirectoryExists(*inside)) return false;
    m_Folder = *inside;
    Status("");
    Fill();
    return true;
  }

  void Accept() {
    cDialogWindow* w = Window();
    std::string name;
    GetDlgItemString(w, kNameField, name, static_cast<std::int32_t>(kFileDialogBufferSize));
    if (name.empty()) return;
    // A leading separator makes the typed text a full path, which GamePathInside accepts only
    // under the game folder's path. Otherwise the text is taken relative to the current folder.
    const bool absolute = name.front() == '\\' || name.front() == '/';
    const std::optional<std::string> inside = GamePathInside(absolute ? name : JoinGamePath(m_Folder, name));
    if (!inside) {
      Status("ゲームフォルダの外は選べません");
      return;
    }
    // A name that resolves to the top or to an existing folder moves the list there and clears the
    // field, instead of choosing.
    if (inside->empty() || GameDirectoryExists(*inside)) {
      m_Folder = *inside;
      SetDlgItemString(w, kNameField, "");
      Status("");
      Fill();
      return;
    }
    std::string path = *inside;
    if (m_Request.kind == FileDialogKind::kOpen) {
      if (!GameFileExists(path)) {
        Status("ファイルが見つかりません");
        return;
      }
    } else {
      const std::vector<std::string> parts = SplitGamePath(path);
      const bool hasExtension = !parts.empty() && parts.back().find('.') != std::string::npos;
      const bool plain = m_Request.defaultExt.find_first_of("*?;") == std::string::npos;
      // The default extension is added only when the last part has no '.' and defaultExt is
      // non-empty with no wildcard or ';'. Example: "saves\slot1" with "dat" becomes
      // "saves\slot1.dat".
      if (!hasExtension && plain && !m_Request.defaultExt.empty()) path += "." + m_Request.defaultExt;
      // The path plus a terminating byte must fit in kFileDialogBufferSize.
      if (path.size() + 1 > kFileDialogBufferSize) {
        Status("ファイル名が長すぎます");
        return;
      }
      // Answering No leaves the dialog open with nothing chosen.
      if (m_Request.overwritePrompt && GameFileExists(path) &&
          !AskYesNo(path + SJ(" は既に存在します。\n上書きしますか？"), m_Request.title))
        return;
    }
    m_Chosen = path;
    // Only this line ends with 1, the one result RunFileDialogWindow accepts.
    End(1);
  }

  FileDialogRequest m_Request;
  std::string m_Folder;
  std::string m_NameText;
  cEditCtrl m_NameCtrl;
  std::vector<sEntry> m_Entries;
};

}  // namespace

// Resolves a path to a game-relative form with "." dropped and ".." applied, where an empty string
// is the game folder itself. A drive-prefixed path, an absolute path outside the game folder, or a
// ".." above the top gives nullopt.
std::optional<std::string> GamePathInside(std::string_view path) {
  std::vector<std::string> parts = SplitGamePath(path);
  const bool absolute = !path.empty() && (path.front() == '\\' || path.front() == '/');
  if (!parts.empty() && parts.front().size() == 2 && parts.front()[1] == ':') return std::nullopt;  // a drive
  std::size_t from = 0;
  if (absolute) {
    // Only an absolute path that runs through the game folder stays inside it.
    const std::vector<std::string> root = SplitGamePath(GameFolderPath());
    // The game folder's parts must lead the path's parts exactly, compared as bytes, and only the
    // parts after them are kept.
    if (parts.size() < root.size() || !std::equal(root.begin(), root.end(), parts.begin())) return std::nullopt;
    from = root.size();
  }
  std::vector<std::string> kept;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      // Examples: "a\.\b\..\c" gives "a\c", while "..\x" climbs above the top and gives nullopt.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    kept.push_back(parts[i]);
  }
  std::string out;
  for (const std::string& k : kept) out = JoinGamePath(out, k);
  return out;
}

bool MatchesFilePattern(std::string_view name, std::string_view patterns) {
  std::size_t start = 0;
  // The <= lets the piece after the last ';' be tried. Empty pieces are skipped, so "*.dat;"
  // matches only .dat names and an empty pattern list matches nothing.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string_view one = patterns.substr(start, end - start);
    if (!one.empty() && Wildcard(name, one)) return true;
    start = end + 1;
  }
  return false;
}

bool AskYesNo(const std::string& text, const std::string& caption) {
  // Any answer other than Yes, including a closed box, counts as no.
  return ShowBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::optional<std::string> RunFileDialogWindow(const FileDialogRequest& request) {
  cFileDialog dialog(request);
  // A closed dialog without Accept's End(1), or without a chosen path, gives nullopt.
  if (dialog.DoModal(0) != 1 || !dialog.m_Chosen) return std::nullopt;
  return dialog.m_Chosen;
}
