#pragma once
// ActionsText names the actions a record carries, for tests that compare a
// whole record at once: a binding that sets one flag too many shows up as a
// difference instead of passing unnoticed.

#include <string>

#include "client/input/actions.h"

namespace input {

inline std::string ActionsText(const Actions& a) {
  std::string s;
  const auto add = [&s](bool on, const char* name) {
    if (!on) return;
    if (!s.empty()) s += ' ';
    s += name;
  };
  add(a.Confirm, "Confirm");
  add(a.Cancel, "Cancel");
  add(a.BuildNext, "BuildNext");
  add(a.BuildPrev, "BuildPrev");
  add(a.NavUp, "NavUp");
  add(a.NavDown, "NavDown");
  add(a.NavLeft, "NavLeft");
  add(a.NavRight, "NavRight");
  add(a.Create, "Create");
  add(a.Delete, "Delete");
  add(a.Demolish, "Demolish");
  add(a.Priority, "Priority");
  add(a.Backspace, "Backspace");
  add(a.Submit, "Submit");
  add(a.Finish, "Finish");
  add(a.Music, "Music");
  add(a.Language, "Language");
  add(a.Pause, "Pause");
  add(a.Grid, "Grid");
  add(a.Road, "Road");
  add(a.Refresh, "Refresh");
  add(a.StartGame, "StartGame");
  add(a.Help, "Help");
  add(a.Screenshot, "Screenshot");
  add(a.Fullscreen, "Fullscreen");
  add(a.BuildHelp, "BuildHelp");
  add(a.Stats, "Stats");
  add(a.Messages, "Messages");
  add(a.HexMenuDown, "HexMenuDown");
  add(a.HexMenuUp, "HexMenuUp");
  if (a.SelectSlot != 0) add(true, ("SelectSlot=" + std::to_string(a.SelectSlot)).c_str());
  return s;
}

}  // namespace input
