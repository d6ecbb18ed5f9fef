#pragma once
// What the player asked for in one update, independent of the device that
// asked: every screen reacts to these instead of to keys and buttons, so the
// game plays the same with mouse and keyboard or with a gamepad alone.

#include <string>

namespace input {

// The button layout of a gamepad family, for naming its buttons in help texts.
enum class PadKind { Xbox, PlayStation, Nintendo };

struct Actions {
  // The cursor: the mouse, or the gamepad's virtual cursor while it is in use.
  int CursorX = 0;
  int CursorY = 0;

  bool Confirm = false;  // primary action: click, Enter, gamepad A
  bool Cancel = false;   // back / menu: Escape, gamepad B
  bool BuildNext = false;
  bool BuildPrev = false;
  int SelectSlot = 0;  // the number key pressed (1 = first slot); 0 = none

  // One navigation step each, for lists and menus.
  bool NavUp = false;
  bool NavDown = false;
  bool NavLeft = false;
  bool NavRight = false;

  bool Create = false;    // new game in the browser, road tool in game
  bool Delete = false;    // delete a game in the browser
  bool Demolish = false;  // the building under the cursor
  bool Priority = false;  // toggle construction priority under the cursor

  // Camera pan of this update, added to the camera offset: positive x moves
  // the world to the right on screen. These are distances the pointer was
  // dragged, which the same drag makes at any rate of updates.
  double PanDX = 0;
  double PanDY = 0;
  // Camera pan as a speed in pixels per second, in the same directions: held
  // keys, the right stick and the pointer at the screen's edge. The scene
  // moves the camera by it times the time the update covers, so that the view
  // pans as far per second however many updates that second holds.
  double ScrollX = 0;
  double ScrollY = 0;
  double ZoomDelta = 0;  // zoom steps; positive zooms in

  std::u32string TypedRunes;  // text typed since the previous update, in order
  bool Backspace = false;
  bool Submit = false;  // Enter, keypad Enter or gamepad A
  // Enter on the keyboard alone: ends what is being drawn (a road), where
  // the gamepad's A adds to it instead.
  bool Finish = false;

  // Switches that the scene handles in every phase or on one screen.
  bool Music = false;
  bool Language = false;
  bool Pause = false;
  bool Grid = false;
  bool Road = false;       // the road tool in game
  bool Refresh = false;    // the game list at once
  bool StartGame = false;  // the waiting room's start
  bool Help = false;       // the overlay of every binding
  bool Screenshot = false;
  bool Fullscreen = false;
  bool BuildHelp = false;  // marks where the chosen kind can go, on or off
  bool Stats = false;      // the statistics over the game so far, in game
  bool Messages = false;   // the list of what happened, in game
  // The right mouse button went down or up: the hex menu opens on a click,
  // while a drag pans.
  bool HexMenuDown = false;
  bool HexMenuUp = false;

  // The mouse itself, for the screens that hit-test their rows and buttons
  // under it: where it is in the window's pixels (it may differ from the
  // cursor while a gamepad steers), and whether its left button went down or
  // up in this update.
  int MouseX = 0;
  int MouseY = 0;
  bool MouseLeftPressed = false;
  bool MouseLeftReleased = false;
  // A gamepad is connected: screens then ignore the mouse pointer, which may
  // rest anywhere. PadHints says the pad gave the latest input, so help texts
  // name its buttons, of the family in Pad.
  bool PadConnected = false;
  bool PadHints = false;
  PadKind Pad = PadKind::Xbox;

  // The same update with nothing asked for: where the cursor, the mouse and
  // the pad are, and no press, key or motion of the view. For what lies
  // below a modal overlay, which sees the world go on but takes no input.
  Actions Idle() const {
    Actions idle;
    idle.CursorX = CursorX;
    idle.CursorY = CursorY;
    idle.MouseX = MouseX;
    idle.MouseY = MouseY;
    idle.PadConnected = PadConnected;
    idle.PadHints = PadHints;
    idle.Pad = Pad;
    return idle;
  }
};

}  // namespace input
