// The binding table against what reads it: the overlay's lines, the
// keyboard and mouse code, and the pad's button names in help texts.

#include "client/input/bindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "client/input/actions_text.h"
#include "client/input/state.h"

namespace input {
namespace {

using platform::Key;

constexpr PadKind kKinds[] = {PadKind::Xbox, PadKind::PlayStation, PadKind::Nintendo};
constexpr Device kDevices[] = {Device::Keyboard, Device::Mouse, Device::Gamepad};

TEST(Bindings, TheOverlayListsEveryBindingOnceUnderWhatItDoes) {
  for (PadKind kind : kKinds) {
    for (Device device : kDevices) {
      SCOPED_TRACE(int(kind) * 10 + int(device));
      const std::vector<OverlayLine> lines = OverlayLines(device, kind);
      // Every row of the device is named on the one line of what it does.
      for (const Binding& b : Bindings()) {
        if (b.device != device) continue;
        const Label name = ControlName(b, kind);
        const auto n = std::count_if(lines.begin(), lines.end(), [&](const OverlayLine& l) {
          return std::string_view(l.what) == b.what;
        });
        ASSERT_EQ(n, 1) << b.what;
        const OverlayLine& line = *std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
          return std::string_view(l.what) == b.what;
        });
        EXPECT_EQ(std::count(line.controls.begin(), line.controls.end(), name), 1)
            << b.what << ": " << name.text;
      }
      // And every name on a line belongs to a row of that device doing that.
      for (const OverlayLine& l : lines) {
        for (const Label& name : l.controls) {
          const bool found = std::any_of(Bindings().begin(), Bindings().end(), [&](const auto& b) {
            return b.device == device && std::string_view(b.what) == l.what &&
                   ControlName(b, kind) == name;
          });
          EXPECT_TRUE(found) << l.what << ": " << name.text;
        }
      }
    }
  }
  // Every row's name is its own within its line: two controls of one line
  // never share a name (which would hide one of them).
  for (const OverlayLine& l : OverlayLines(Device::Keyboard, PadKind::Xbox)) {
    std::vector<std::string> texts;
    for (const Label& c : l.controls) texts.push_back(c.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << l.what;
  }
}

TEST(Bindings, EveryKeyboardAndMouseRowIsWhatTheInputGives) {
  // The flags each key gives with Alt up or down, as the table says.
  for (const Binding& row : Bindings()) {
    if (row.trigger == Trigger::Analog || row.device == Device::Gamepad) continue;
    SCOPED_TRACE(row.what);
    Actions want;
    // A key's press gives every pressed row of that key (a held row's key
    // is pressed in its first update too); a mouse button's rows count by
    // press and release.
    const Trigger gives = row.device == Device::Keyboard ? Trigger::Pressed : row.trigger;
    for (const Binding& b : Bindings()) {
      if (b.device != row.device || b.code != row.code) continue;
      if (b.trigger != gives || b.alt != row.alt) continue;
      for (bool Actions::*f : b.flags)
        if (f) want.*f = true;
      want.SelectSlot = std::max(want.SelectSlot, b.slot);
    }
    platform::InputState raw;
    State state;
    auto send = [&](uint32_t type, int code) {
      SDL_Event e{};
      e.type = type;
      if (type == SDL_KEYDOWN || type == SDL_KEYUP)
        e.key.keysym.scancode = SDL_Scancode(code);
      else
        e.button.button =
            code == int(platform::MouseButton::Left) ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
      raw.HandleEvent(e);
    };
    if (row.alt) send(SDL_KEYDOWN, int(Key::AltLeft));
    if (row.device == Device::Keyboard) {
      send(SDL_KEYDOWN, row.code);
      send(SDL_KEYUP, row.code);
    } else if (row.trigger == Trigger::Released) {
      send(SDL_MOUSEBUTTONDOWN, row.code);
      raw.BeginUpdate();
      state.Poll(raw);
      send(SDL_MOUSEBUTTONUP, row.code);
    } else {
      send(SDL_MOUSEBUTTONDOWN, row.code);
    }
    raw.BeginUpdate();
    const Actions& got = state.Poll(raw);
    EXPECT_EQ(ActionsText(got), ActionsText(want));
    if (row.trigger == Trigger::Held) {
      EXPECT_EQ(got.ScrollX, row.panDX);
      EXPECT_EQ(got.ScrollY, row.panDY);
    }
  }
}

TEST(Bindings, PadTextsNameTheFaceButtonsOfThePadInUse) {
  struct Case {
    const char* text;
    PadKind kind;
    const char* want;
  };
  const Case cases[] = {
      {"A: OK · B: back", PadKind::PlayStation, "Cross: OK · Circle: back"},
      {"Y builds · X: Abreißen", PadKind::PlayStation, "Triangle builds · Square: Abreißen"},
      // Letters inside words, D-pad and the shoulders stay.
      {"D-pad/stick: Auswahl · L/R: ändern", PadKind::PlayStation,
       "D-pad/stick: Auswahl · L/R: ändern"},
      // A letter next to an umlaut is part of a word.
      {"ÄX XÄ X", PadKind::PlayStation, "ÄX XÄ Square"},
      {"A: OK · B: back", PadKind::Xbox, "A: OK · B: back"},
      {"A: OK · B: back", PadKind::Nintendo, "A: OK · B: back"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadText(c.text, c.kind), c.want) << c.text;
}

}  // namespace
}  // namespace input
