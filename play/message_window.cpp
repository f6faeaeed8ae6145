/*
 * Runs the stage's message windows: text windows that own a drawing surface, rising item and
 * extra-life icons, and timer windows. SetupMessageWindow copies a cMessageSettings into a window,
 * measures it and, for text, draws the text once onto the window's surface. Each frame Draw counts
 * down a timed window, re-parses refreshing text, places the window by its anchor and then draws
 * it. Draw returns 1 when the window has ended, and by then its surface is released. Windows live
 * in the play scene's list and are found again by serial.
 */
#include "play/message_window.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/display/blit.h"
#include "platform/display/font.h"
#include "platform/host/message_queue.h"
#include "play/chara_base.h"
#include "play/chip_sheets.h"
#include "play/damage.h"
#include "play/dots.h"
#include "play/play_scene.h"

namespace {

// The screen size used for centring and for keeping windows on screen.
constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;
// The status bar's strip at the top, which a window kept on screen stays below.
constexpr std::int32_t kKeepTop = 20;
// Icon windows are always this size.
constexpr std::int32_t kIconSize = 16;
// The frames of the rising icons, and the dots per frame of their rise (one dot per four frames).
constexpr std::int32_t kIconFrames = 30;
constexpr std::int32_t kIconRiseFrames = 4;
// The opening frame grows in tenths.
constexpr double kOpeningSteps = 10.0;
constexpr double kOpeningStep = 0.1;
constexpr std::int32_t kAccessorySurface = 49;  // bmp\Accessory.bmp
// The extra-life icon's source position on the accessory sheet.
constexpr std::int32_t kExtraLifeCellX = 0;
constexpr std::int32_t kExtraLifeCellY = 48;

// Saturates into the 32-bit range, so 3000000000 becomes INT32_MAX instead of wrapping.
std::int32_t Clamped(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Without a play scene the camera counts as sitting at 0.
double CameraX() { return g_PlayScene != nullptr ? g_PlayScene->m_ScrollX.m_Pos : 0.0; }
double CameraY() { return g_PlayScene != nullptr ? g_PlayScene->m_ScrollY.m_Pos : 0.0; }

// Every anchor value from above-self to centre-hero counts as a character anchor, so those
// constants must stay contiguous.
bool IsCharaAnchor(std::int32_t anchor) { return anchor >= kAnchorAboveSelf && anchor <= kAnchorCentreHero; }

// The serial of the next window; 0 is skipped when the count wraps.
std::atomic<std::uint32_t> g_NextWindowSerial{1};

// fetch_add wraps to 0 after 2^32 windows; the loop draws again, so 0 is never handed out and can
// mean "no window" to FindMessageWindow.
std::uint32_t NewWindowSerial() {
  std::uint32_t serial = g_NextWindowSerial.fetch_add(1);
  while (serial == 0) serial = g_NextWindowSerial.fetch_add(1);
  return serial;
}

}  // namespace

// A new window gets a serial and a set-up with reuse 0, so a text window always makes a fresh
// surface.
cMessageWindow::cMessageWindow(const cMessageSettings& settings) : m_Serial(NewWindowSerial()) {
  SetupMessageWindow(*this, settings, 0);
}

// Keeps the serial; a surface whose size still fits the text is reused.
void cMessageWindow::Reset(const cMessageSettings& settings) { SetupMessageWindow(*this, settings, 1); }

// Both pointers are cleared, so a second call finds nothing and does nothing.
void cMessageWindow::ReleaseSurface() {
  if (m_Surface != nullptr) RemoveSurfaceFromList(g_MessageSurfaces, g_MessageDescriptors, m_Surface);
  m_Surface = nullptr;
  m_Descriptor = nullptr;
}

void SetupMessageWindow(cMessageWindow& window, const cMessageSettings& settings, std::int32_t reuse) {
  window.m_Kind = settings.m_Kind;
  // A null text leaves the window's text as it was.
  if (settings.m_Text != nullptr) {
    window.m_Text = *settings.m_Text;
    window.m_SourceText = *settings.m_Text;
  }
  window.m_Icon1 = settings.m_Icon1;
  window.m_Icon2 = settings.m_Icon2;
  window.m_Icon3 = settings.m_Icon3;
  window.m_Anchor = settings.m_Anchor;
  window.m_Column = settings.m_Column;
  window.m_Row = settings.m_Row;
  window.m_OffsetX = settings.m_OffsetX;
  window.m_OffsetY = settings.m_OffsetY;
  window.m_KeepOnScreen = settings.m_KeepOnScreen;
  window.m_Fixed = settings.m_Fixed;
  window.m_EndMode = settings.m_EndMode;
  window.m_TextCodes = settings.m_TextCodes;
  window.m_Refresh = settings.m_Refresh;
  window.m_RefreshInterval = settings.m_RefreshInterval;
  window.m_Framed = settings.m_Framed;
  window.m_HasId = settings.m_HasId;
  window.m_Id = settings.m_Id;
  window.m_Placed = 0;
  // Only m_Text is expanded; m_SourceText keeps the codes so RefreshText can parse them again.
  if (window.m_TextCodes != 0) ParseMessageText(window.m_Text);

  if (window.m_Kind == kMessageText) {
    MeasureMessageText(window.m_Width, window.m_Height, window.m_Text);
  } else {
    window.m_Width = window.m_Height = kIconSize;
  }
  window.m_CharaId = settings.m_CharaId;
  window.m_FramesLeft = settings.m_Frames;
  window.m_CountsWhileFrozen = settings.m_CountsWhileFrozen;
  window.m_OpeningCounter = 0.0;
  // The growing frame plays only for a window that waits for a key and does not continue an
  // earlier one.
  window.m_Opening = window.m_EndMode == kMessageUntilKey && settings.m_Continued == 0 ? 1 : 0;

  if (window.m_Kind != kMessageText) {
    // Only text windows hold a surface; one left from an earlier set-up goes.
    window.ReleaseSurface();
    return;
  }
  // A kept surface must still fit the text: one of another size is made anew.
  const DDSURFACEDATA* surface = window.m_Surface;
  const bool fits = surface != nullptr && surface->width == window.m_Width && surface->height == window.m_Height;
  if (reuse == 0 || !fits) {
    window.ReleaseSurface();
    // If no surface can be made the text is not drawn and the window stays without a surface.
    if (!CreateMessageSurface(window)) return;
  }
  DrawMessageText(window, window.m_Surface);
}

bool CreateMessageSurface(cMessageWindow& window) {
  if (!AddSurfaceToList(g_MessageSurfaces, g_MessageDescriptors, window.m_Width, window.m_Height, 1, 1, 0, 0)) {
    // The record that failed leaves again; the window stays without a surface and shows nothing.
    RemoveSurfaceFromList(g_MessageSurfaces, g_MessageDescriptors, &g_MessageSurfaces.back());
    window.m_Surface = nullptr;
    window.m_Descriptor = nullptr;
    // The failure also posts WM_CLOSE to the main window.
    PostMainWindowMessage(WM_CLOSE, 0, 0);
    return false;
  }
  window.m_Surface = &g_MessageSurfaces.back();
  window.m_Descriptor = &g_MessageDescriptors.back();
  return true;
}

void DrawMessageText(cMessageWindow& window, DDSURFACEDATA* surface) {
  if (surface == nullptr) return;
  // Cleared first in both cases: a kept surface holds the text it had before.
  DDFillRect(surface, 0, 0, surface->width, surface->height, 0);
  // Message text always uses font 1, drawn one dot in from the top left.
  Font& font = g_Fonts[1];
  if (window.m_Framed != 0) {
    font.DrawTextWindow(surface, 1, 1, 0, 0, window.m_Text.c_str(), 0);
  } else {
    font.Draw(surface, 1, 1, window.m_Text.c_str(), 0);
  }
}

void cMessageWindow::RefreshText() {
  if (m_Refresh == 0 || m_RefreshInterval == 0 || m_Kind != kMessageText || m_TextCodes == 0) return;
  const std::int64_t frame = g_PlayScene != nullptr ? g_PlayScene->m_FrameCount : 0;
  // With interval 30 the text is re-parsed on frames 0, 30, 60 and so on.
  if (frame % m_RefreshInterval != 0) return;
  m_Scratch = m_SourceText;
  ParseMessageText(m_Scratch);
  // Unchanged text needs no redraw.
  if (m_Scratch == m_Text) return;
  m_Text.swap(m_Scratch);
  std::int32_t width = 0, height = 0;
  MeasureMessageText(width, height, m_Text);
  // A size change, or an earlier failed surface, needs a new surface; otherwise the same surface
  // is cleared and redrawn.
  if (width != m_Width || height != m_Height || m_Surface == nullptr) {
    m_Width = width;
    m_Height = height;
    ReleaseSurface();
    if (!CreateMessageSurface(*this)) return;
  }
  DrawMessageText(*this, m_Surface);
}

// False when the anchoring character no longer exists; Draw then ends the window.
bool cMessageWindow::Place(std::int32_t& outX, std::int32_t& outY) {
  const double cameraX = CameraX(), cameraY = CameraY();
  const std::int64_t w = m_Width, h = m_Height;
  std::int64_t x = 0, y = 0;
  if (IsCharaAnchor(m_Anchor)) {
    const cCharaBase* chara = FindCharaById(m_CharaId);
    if (chara == nullptr) return false;
    const std::int64_t left = TruncDot(chara->m_X1 - cameraX);
    const std::int64_t top = TruncDot(chara->m_Y1 - cameraY);
    // Centres the window over the character's drawn box, e.g. left 100, width 40, draw width 32
    // and no offsets give x = 100 - 20 + 16 = 96.
    x = left - w / 2 + chara->m_DrawWidth / 2 - chara->m_DrawOffsetX + m_OffsetX;
    const std::int64_t drawTop = top - chara->m_DrawOffsetY;
    switch (m_Anchor) {
      case kAnchorAboveSelf:
      case kAnchorAboveHero:
        // The window's bottom meets the top of the drawn box; a below anchor instead starts one
        // dot under the box.
        y = drawTop - h + m_OffsetY;
        break;
      case kAnchorBelowSelf:
      case kAnchorBelowHero:
        y = drawTop + chara->m_DrawHeight + 1 + m_OffsetY;
        break;
      default:
        y = top - h / 2 + chara->m_DrawHeight / 2 - chara->m_DrawOffsetY + m_OffsetY;
        break;
    }
  } else if (m_Anchor == kAnchorScreenCell) {
    x = std::int64_t{m_Column} * kCellDots + m_OffsetX;
    y = std::int64_t{m_Row} * kCellDots + m_OffsetY;
  } else if (m_Anchor == kAnchorStageCell) {
    const std::int64_t originX = g_PlayScene != nullptr ? g_PlayScene->TileOriginX() : 0;
    const std::int64_t originY = g_PlayScene != nullptr ? g_PlayScene->TileOriginY() : 0;
    // Stage cells count from the tile origin and move with the camera.
    x = TruncDot(static_cast<double>((originX + m_Column) * kCellDots + m_OffsetX) - cameraX);
    y = TruncDot(static_cast<double>((originY + m_Row) * kCellDots + m_OffsetY) - cameraY);
  } else {
    // The screen centre, also for an anchor the command does not know.
    x = kScreenWidth / 2 + m_OffsetX - w / 2;
    y = kScreenHeight / 2 + m_OffsetY - h / 2;
  }

  const bool screenAnchor = m_Anchor == kAnchorScreenCell || !(IsCharaAnchor(m_Anchor) || m_Anchor == kAnchorStageCell);
  // Fixed screen windows and non-fixed character or stage windows take the place just computed,
  // anew each frame.
  if (screenAnchor && m_Fixed == 0) {
    // A screen place that belongs to the stage: where it was on the first frame, as the stage moves.
    if (m_Placed == 0) {
      m_PlacedX = TruncDot(static_cast<double>(x) + cameraX);
      m_PlacedY = TruncDot(static_cast<double>(y) + cameraY);
      m_Placed = 1;
    }
    x = TruncDot(m_PlacedX - cameraX);
    y = TruncDot(m_PlacedY - cameraY);
  } else if (!screenAnchor && m_Fixed != 0) {
    // A fixed character or stage window keeps its first screen place and no longer follows the
    // character or the stage.
    if (m_Placed == 0) {
      m_PlacedX = Clamped(x);
      m_PlacedY = Clamped(y);
      m_Placed = 1;
    }
    x = m_PlacedX;
    y = m_PlacedY;
  }

  if (m_KeepOnScreen != 0) {
    // 639, not 640: a window ending one dot short of the right (bottom) edge moves one dot further.
    if (x < 0) {
      x = 0;
    } else if (x + w >= kScreenWidth - 1) {
      x = kScreenWidth - w;
    }
    if (y < kKeepTop) {
      y = kKeepTop;
    } else if (y + h >= kScreenHeight - 1) {
      y = kScreenHeight - h;
    }
  }
  outX = Clamped(x);
  outY = Clamped(y);
  return true;
}

void cMessageWindow::DrawContent(DDSURFACEDATA* dst, std::int32_t x, std::int32_t y) {
  // Icons rise one dot per four frames: 30 frames left gives 0, 26 gives 1, 0 gives 7.
  const std::int32_t rise = (kIconFrames - m_FramesLeft) / kIconRiseFrames;
  switch (m_Kind) {
    case kMessageText: {
      if (m_Surface == nullptr) return;
      // A device reset leaves the surface empty: the text goes in again.
      if (m_Surface->lpDT && m_Surface->lpDT->recreated) {
        m_Surface->lpDT->recreated = 0;
        DrawMessageText(*this, m_Surface);
      }
      if (m_Text.empty()) return;
      // During the opening only the growing window frame is drawn, centred, at scales 0.1 to 0.9;
      // from the tenth frame on, the text surface is shown.
      if (m_Opening != 0) {
        m_OpeningCounter += 1.0;
        if (m_OpeningCounter < kOpeningSteps) {
          const double s = m_OpeningCounter * kOpeningStep;
          const std::int32_t halfW = m_Width / 2, halfH = m_Height / 2;
          g_Fonts[1].DrawWindow(dst, TruncDot(std::int64_t{x} + halfW - halfW * s),
                                TruncDot(std::int64_t{y} + halfH - halfH * s), TruncDot(m_Width * s),
                                TruncDot(m_Height * s));
          return;
        }
      }
      DDBlt(dst, x, y, m_Width, m_Height, m_Surface, 0, 0, 1);
      return;
    }
    case kMessageItemIcon:
      DrawChipIcon(dst, x, Clamped(std::int64_t{y} - rise), m_Icon1, m_Icon2, m_Icon3);
      return;
    case kMessageExtraLife:
      DDBlt(dst, x, Clamped(std::int64_t{y} - rise), kIconSize, kIconSize, &g_SurfaceTable[kAccessorySurface],
            kExtraLifeCellX, kExtraLifeCellY, 1);
      return;
    default:
      return;
  }
}

std::int32_t cMessageWindow::Draw(DDSURFACEDATA* dst, std::int32_t frozen) {
  // A frozen scene stops the count unless the window counts while frozen.
  if (m_EndMode == kMessageTimed && (m_CountsWhileFrozen != 0 || frozen == 0)) {
    // Frame count N: drawn N times, ended on the next.
    --m_FramesLeft;
    if (m_FramesLeft < 0) {
      ReleaseSurface();
      // Returns 1 so the caller removes the window; its surface is already gone.
      return 1;
    }
  }
  RefreshText();
  std::int32_t x = 0, y = 0;
  if (!Place(x, y)) {
    ReleaseSurface();
    return 1;
  }
  // A null destination still counts and places the window without drawing it.
  if (dst != nullptr) DrawContent(dst, x, y);
  return 0;
}

cMessageWindow* FindMessageWindow(std::list<cMessageWindow>& messages, std::uint32_t serial) {
  if (serial == 0) return nullptr;
  for (cMessageWindow& window : messages)
    if (window.m_Serial == serial) return &window;
  return nullptr;
}

// Windows are matched by address; one not in the list is left alone.
void RemoveMessageWindow(std::list<cMessageWindow>& messages, const cMessageWindow& window) {
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    if (&*it != &window) continue;
    it->ReleaseSurface();
    messages.erase(it);
    return;
  }
}

void OpenMessageWindow(const cMessageSettings& settings) {
  // Without a play scene the window is not opened.
  if (g_PlayScene != nullptr) g_PlayScene->m_Messages.emplace_back(settings);
}

// A timer window stays where it first appears and counts down even while the scene is frozen.
cMessageSettings TimerWindowSettings(std::int32_t frames) {
  cMessageSettings s;
  s.m_Kind = kMessageTimer;
  s.m_Fixed = 1;
  s.m_EndMode = kMessageTimed;
  s.m_Frames = frames;
  s.m_CountsWhileFrozen = 1;
  return s;
}

// An item icon rises above the hero for kIconFrames frames from the place it first takes.
cMessageSettings ItemIconSettings(std::int32_t icon1, std::int32_t icon2, std::int32_t icon3, std::int32_t heroId) {
  cMessageSettings s;
  s.m_Kind = kMessageItemIcon;
  s.m_Icon1 = icon1;
  s.m_Icon2 = icon2;
  s.m_Icon3 = icon3;
  s.m_Anchor = kAnchorAboveHero;
  s.m_Fixed = 1;
  s.m_EndMode = kMessageTimed;
  s.m_Frames = kIconFrames;
  s.m_CharaId = heroId;
  return s;
}

// Same as an item icon, but the extra-life icon keeps counting while frozen.
cMessageSettings ExtraLifeSettings(std::int32_t heroId) {
  cMessageSettings s = ItemIconSettings(0, 0, 0, heroId);
  s.m_Kind = kMessageExtraLife;
  s.m_CountsWhileFrozen = 1;
  return s;
}
