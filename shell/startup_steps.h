#pragma once
// The start-up's parts, in InitGame's order; each returns false after a fatal failure whose text
// it has already shown or logged.
#include <cstdint>
#include <string>
#include <vector>

// Step 5: the database's ten tables and the tables derived from them (animation frames, effect
// templates).
bool LoadProjectDatabase();
// Step 6: every reader from here on checks its references against the database and the palettes
// in memory.
void BindLoadContext();

// Steps 13 to 22: the screen mode, the window, the display, palette and colour key, the
// presentation timing, the debug picture and the fonts.
bool StartDisplay(int nCmdShow);

// Step 32: the stage named in FreeStage, started as a test play; an unknown name is logged and the
// title comes instead.
bool StartDirectStage();

// A replay named with --replay or --verify-replay (a path in the game folder), played back at once
// as if chosen with the title's replay item. False when it gives nothing to read (logged): the
// program then ends. A damaged replay, or one without a hero, has had its box from the reader: a
// plain --replay then starts at the title, as the title's replay item leaves the player there; a
// run that checks or records the replay's digests has nothing to do and ends (false).
bool StartDirectReplay(const std::string& path);

// Steps 28 to 30: the sound table from the system's and the database's sound files, the sound
// system and every effect loaded at the option's volume step.
bool StartSoundEffects(const std::vector<std::string>& systemFiles, const std::vector<std::string>& databaseFiles,
                       std::int32_t volumeStep);
void ReleaseSoundEffects();
