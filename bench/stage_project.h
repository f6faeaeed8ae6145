#pragma once
// The project a benchmark starts its stages in, shared by the stage-load and save benchmarks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/message_queue.h"
#include "platform/input/input.h"
#include "platform/services/record.h"
#include "play/chara.h"
#include "play/hero.h"
#include "play/map_cells.h"
#include "play/play_scene.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/load_context.h"
#include "project/save_data.h"
#include "project/stage_data.h"
#include "shell/scene_manager.h"
#include "tools/sample_parts.h"

namespace {

namespace fs = std::filesystem;

// The stage file's name in the project's folder.
constexpr const char* kStageFile = "stress.stg4_556";

// The project a stage is started in: the sample's database and common palette bound as the start-up
// binds them, in a folder of its own that holds the stage file the writer wrote.
class cStageProject {
 public:
  explicit cStageProject(const std::function<bool(const char*)>& writeStage) : m_SavedContext(LoadContext()) {
    m_Previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "stage-load-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_Folder = pattern;
    fs::current_path(m_Folder);
    InitRecordSettings();
    // The stage music request is answered at once on this thread.
    MainWindowQueue().BindToCurrentThread([](const HostMessage&) -> std::intptr_t { return 0; });
    g_Inputs.assign(1, cInput());
    g_Inputs[0].InitKeyHistories();
    g_SaveData.Reset();
    g_SceneManager.m_TitleChoice = kTitleFreePlay;
    BuildSampleDatabase(g_Database);
    BuildSampleCommonPalette(g_CommonPalette);
    cLoadContext& context = LoadContext();
    context.database = DatabaseSizesOf(g_Database);
    context.swordTypes = &g_Database.m_SwordTypes;
    context.commonPalette = g_CommonPalette.View();
    context.stagePalette = g_Stage.View();
    m_Up = writeStage(kStageFile);
    std::error_code ec;
    m_FileBytes = static_cast<std::size_t>(fs::file_size(kStageFile, ec));
    m_Bytes.resize(m_FileBytes + 1);
  }
  ~cStageProject() {
    g_CharaList.Clear();
    g_ItemList.Clear();
    g_Heroes.clear();
    g_Stage.Reset();
    MainWindowQueue().UnbindFromCurrentThread();
    LoadContext() = m_SavedContext;
    fs::current_path(m_Previous);
    std::error_code ec;
    if (!m_Folder.empty()) fs::remove_all(m_Folder, ec);
  }
  bool Up() const { return m_Up && m_FileBytes > 0; }
  std::size_t FileBytes() const { return m_FileBytes; }

  // The yardstick: every byte of the file into memory.
  bool ReadBytes() {
    std::FILE* file = std::fopen(kStageFile, "rb");
    if (!file) return false;
    const std::size_t read = std::fread(m_Bytes.data(), 1, m_Bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(m_Bytes.data());
    return read == m_FileBytes;
  }

  // What the loader thread and then the play scene do with the file; the set-up's part of the time
  // is added to setUpSeconds.
  bool LoadAndSetUp(double& setUpSeconds) {
    g_Stage.m_FileName = kStageFile;
    if (!StageLoaderThreadProc(nullptr)) return false;
    g_PlayState.CopyHeaderFrom(g_Stage);
    g_PlayState.FreeRecordLists();
    const auto start = std::chrono::steady_clock::now();
    m_Scene.SetStage(0, 0);
    setUpSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
  }

  // What the end of play leaves of the stage: nothing of the map, nothing of the stage's records;
  // its time is added to seconds.
  void EndStage(double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    FreeMapCells();
    g_Stage.FreeRecordLists();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // A retry after a lost life; its time is added to seconds.
  void Retry(double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    m_Scene.SetStage(1, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  cPlayScene& Scene() { return m_Scene; }

 private:
  cLoadContext m_SavedContext;
  fs::path m_Previous;
  fs::path m_Folder;
  bool m_Up = false;
  std::size_t m_FileBytes = 0;
  std::vector<char> m_Bytes;
  cPlayScene m_Scene;
};

}  // namespace
