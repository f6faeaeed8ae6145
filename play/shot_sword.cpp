// A sword swing: stuck to its owner, it shows the parts of its sword type one after the other, each
// for its time, placed in front of, behind, above or below the owner.
#include "play/shot_sword.h"

#include <algorithm>

#include "platform/display/pixel_buffer.h"
#include "play/damage.h"
#include "play/dots.h"
#include "play/play_scene.h"
#include "play/shot.h"
#include "project/database.h"
#include "project/database_resources.h"
#include "project/stage_data.h"

namespace {

enum SwordPlacement : std::int32_t { kInFront = 0, kBehind = 1, kAbove = 2, kBelow = 3 };

// The ten values of a part record, in their order.
enum SwordValue : int { kOffsetX, kOffsetY, kMirrorX, kMirrorY, kPlacement, kSourceX, kSourceY, kWidth, kHeight, kTime };

// A part's offset or size along an axis held to the stage's extent there (how far objects may go):
// a larger one covers the same map, and the positions worked out from it stay inside 32 bits.
std::int32_t WithinExtent(std::int64_t v, const ScrollAxis& axis) {
  const std::int64_t extent = axis.MapExtent();
  return static_cast<std::int32_t>(std::clamp(v, -extent, extent));
}

// A place on the sword's picture, held to what a picture can be.
std::int32_t WithinPicture(std::int32_t v) { return std::clamp(v, -kMaxSurfaceSide, kMaxSurfaceSide); }

}  // namespace

std::int32_t SwordPartCount(std::int32_t type) {
  auto& types = g_Database.m_SwordTypes;
  if (types.empty()) return 0;
  return types.At(type).m_Parts.Size();
}

SwordPart SwordPartOf(std::int32_t type, std::int32_t part) {
  SwordPart out;
  auto& types = g_Database.m_SwordTypes;
  if (types.empty()) return out;
  auto& parts = types.At(type).m_Parts;
  if (parts.empty()) return out;
  const std::int32_t* v = parts.At(part).m_Values;
  out.offsetX = v[kOffsetX];
  out.offsetY = v[kOffsetY];
  out.mirrorX = v[kMirrorX];
  out.mirrorY = v[kMirrorY];
  out.placement = v[kPlacement];
  out.sourceX = WithinPicture(v[kSourceX]);
  out.sourceY = WithinPicture(v[kSourceY]);
  out.width = v[kWidth];
  out.height = v[kHeight];
  out.duration = v[kTime];
  if (const cPlayScene* scene = g_PlayScene) {
    out.offsetX = WithinExtent(out.offsetX, scene->m_ScrollX);
    out.offsetY = WithinExtent(out.offsetY, scene->m_ScrollY);
    out.width = WithinExtent(out.width, scene->m_ScrollX);
    out.height = WithinExtent(out.height, scene->m_ScrollY);
  }
  return out;
}

std::int32_t cShot::SwordStep() {
  cCharaBase* owner = FindCharaById(m_OwnerId);
  if (owner == nullptr) return 1;
  const std::int32_t type = m_Params.m_MoveKind;
  // A sword type without parts has nothing to show.
  const std::int32_t parts = SwordPartCount(type);
  if (parts <= 0) return 1;
  owner->UpdateScreenRect();
  m_Direction = owner->m_Direction;
  const SwordPart part = SwordPartOf(type, m_SwordPart);
  const std::int32_t scale = Scale();
  if (m_StepCounter == 0) {
    m_BaseDrawWidth = m_BaseWidth = m_ShotBox.m_BaseWidth = part.width;
    m_BaseDrawHeight = m_BaseHeight = m_ShotBox.m_BaseHeight = part.height;
    m_DrawWidth = m_Width = m_ShotBox.m_Width = WithinExtent(std::int64_t{scale} * part.width, g_PlayScene->m_ScrollX);
    m_DrawHeight = m_Height = m_ShotBox.m_Height =
        WithinExtent(std::int64_t{scale} * part.height, g_PlayScene->m_ScrollY);
  }

  // Places in 64 bits: a held size beside a position near the map's far edge still passes 32.
  const std::int64_t cameraX = TruncDot(g_PlayScene->m_ScrollX.m_Pos);
  const std::int64_t cameraY = TruncDot(g_PlayScene->m_ScrollY.m_Pos);
  const std::int64_t w = m_DrawWidth;
  const std::int64_t h = m_DrawHeight;
  const bool ownerLeft = owner->m_Direction == 0;
  const std::int64_t top = owner->m_ScreenTop, left = owner->m_ScreenLeft;
  const std::int64_t besideY = top + owner->m_DrawHeight / 2 + cameraY - h / 2;
  const std::int64_t leftOf = left + cameraX - w;
  const std::int64_t rightOf = cameraX + owner->m_ScreenRight + 1;
  const std::int64_t centredX = left + owner->m_DrawWidth / 2 + cameraX - w / 2;
  switch (part.placement) {
    case kInFront:
      m_X1 = static_cast<double>(ownerLeft ? leftOf : rightOf);
      m_Y1 = static_cast<double>(besideY);
      break;
    case kBehind:
      m_Direction = ownerLeft ? 1 : 0;
      m_X1 = static_cast<double>(ownerLeft ? rightOf : leftOf);
      m_Y1 = static_cast<double>(besideY);
      break;
    case kAbove:
      m_X1 = static_cast<double>(centredX);
      m_Y1 = static_cast<double>(top + cameraY - h);
      break;
    case kBelow:
      m_X1 = static_cast<double>(centredX);
      m_Y1 = static_cast<double>(cameraY + owner->m_ScreenBottom + 1);
      break;
    default:
      break;
  }
  const double dx = static_cast<double>(part.offsetX) * scale;
  const double dy = static_cast<double>(part.offsetY) * scale;
  m_X1 += !ownerLeft && part.mirrorX != 0 ? -dx : dx;
  m_Y1 += !ownerLeft && part.mirrorY != 0 ? -dy : dy;
  ClampX();
  ClampToStageY(2);

  ++m_StepCounter;
  const std::int64_t shown = std::int64_t{part.duration} * g_StepsPerFrame * 6;
  if (m_StepCounter > shown) {
    m_StepCounter = 0;
    if (++m_SwordPart >= parts) return 1;
  }
  return 0;
}
