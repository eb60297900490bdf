/*
 * Keeps one layer per thing of the world and one per shot beam in a shared LayeredImage, and owns
 * every layer it creates. Take answers each event: Appeared adds an entry on top of the stack,
 * restacking events move a found layer, Shot adds a beam and EffectsAged counts beams down. Follow
 * then makes each entry's layer show its thing and drops the entries whose things are gone.
 * Entries are kept per kind in rising key order, which both FindLayer's binary search and
 * FollowList's merge walk need.
 */
#include "presentation/field_view.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each EffectsAged takes one off: 4, 3, 2, 1, and the fourth ageing reaches 0 and destroys the
// beam.
constexpr int kBeamLife = 4;

// Bresenham's line with both ends included: error tracks the distance from the ideal line so that
// each step moves in x, y or both, and points outside the picture are skipped one by one.
void DrawLine(Bitmap32& picture, int x0, int y0, int x1, int y1, Pixel colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (x0 >= 0 && y0 >= 0 && x0 < picture.Width() && y0 < picture.Height()) picture.Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

PictureFamily TunnelFamily(MibbetKind kind) {
  // KindF and KindS have their own tunnel families; any other kind shows the E tunnel.
  return kind == KindF ? PictureFamily::FTunnel : kind == KindS ? PictureFamily::STunnel : PictureFamily::ETunnel;
}

}  // namespace

FieldView::FieldView(LayeredImage& field, const Catalogue& pictures, const FirstPictures& firstOf)
    : field_(field), pictures_(pictures), firstOf_(firstOf) {}

FieldView::~FieldView() {
  for (Entries& entries : entries_)
    for (Entry& entry : entries) Drop(entry);
  for (Beam& beam : beams_) field_.DestroyLayer(beam.Layer);
}

void FieldView::Take(const WorldEvent& event) {
  if (const auto* appeared = std::get_if<happened::Appeared>(&event)) {
    // A new layer lies on top of the stack already, above every layer before it.
    EntriesOf(appeared->What).push_back({appeared->Key, &field_.CreateLayer()});
  } else if (const auto* sent = std::get_if<happened::SentToBack>(&event)) {
    if (BitmapLayer* layer = FindLayer(sent->Key)) field_.SendToBack(layer);
  } else if (const auto* brought = std::get_if<happened::BroughtToFront>(&event)) {
    if (BitmapLayer* layer = FindLayer(brought->Key)) field_.BringToFront(layer);
  } else if (const auto* shot = std::get_if<happened::Shot>(&event)) {
    AddBeam(*shot);
  } else if (std::holds_alternative<happened::EffectsAged>(event)) {
    AgeBeams();
  } else if (std::holds_alternative<happened::FieldCleared>(event)) {
    // Only beams go here; thing layers stay until Follow finds their things gone.
    for (Beam& beam : beams_) field_.DestroyLayer(beam.Layer);
    beams_.clear();
  }
}

BitmapLayer* FieldView::FindLayer(int key) const {
  for (const Entries& entries : entries_) {
    // Keys rise along each list.
    const auto at = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const Entry& e, int wanted) { return e.Key < wanted; });
    // Only an exact key match counts; otherwise the next kind's list is searched.
    if (at != entries.end() && at->Key == key) return at->Layer;
  }
  return nullptr;
}

void FieldView::Drop(Entry& entry) {
  field_.DestroyLayer(entry.Layer);
  entry.Layer = nullptr;
}

void FieldView::Show(Entry& entry, int picture, float left, float top, bool visible, int alpha) {
  if (entry.Picture == picture && entry.Left == left && entry.Top == top && entry.Visible == visible &&
      entry.Alpha == alpha)
    return;
  BitmapLayer& layer = *entry.Layer;
  // ShowPicture resets the mode and alpha, so they are set after it, and the rectangle takes the
  // size of the picture now shown.
  if (entry.Picture != picture) layer.ShowPicture(pictures_.At(picture));
  layer.MasterAlpha = alpha;
  layer.Mode = DrawMode::Blend;
  layer.Visible = visible;
  layer.Location = {left, top, left + float(layer.PictureWidth()), top + float(layer.PictureHeight())};
  entry.Picture = picture;
  entry.Left = left;
  entry.Top = top;
  entry.Visible = visible;
  entry.Alpha = alpha;
}

void FieldView::Show(Entry& entry, const TSprite& thing) {
  Show(entry, PictureOf(thing), thing.Location.Left, thing.Location.Top, thing.Visible, thing.DrawnAlpha);
}

// Both the list and the entries rise by key, so one walk pairs them: an entry without its thing
// lost it.
template <class List>
void FieldView::FollowList(Entries& entries, const List& things) {
  // kept never passes e, so the surviving entries move down in place.
  std::size_t kept = 0, e = 0;
  for (const auto& thing : things) {
    while (e < entries.size() && entries[e].Key < thing->Key) Drop(entries[e++]);
    // A thing without an entry is skipped, because its layer comes only from Appeared. Example:
    // entries 1, 3, 5 and things 3, 4, 5 drop 1, show 3, skip 4 and show 5, leaving kept 2.
    if (e == entries.size() || entries[e].Key != thing->Key) continue;
    Show(entries[e], *thing);
    entries[kept++] = entries[e++];
  }
  while (e < entries.size()) Drop(entries[e++]);
  entries.resize(kept);
}

int FieldView::TunnelPicture(const TunnelRec& tunnel) const {
  return firstOf_[std::size_t(TunnelFamily(tunnel.Kind))];
}

void FieldView::Follow(const World& world) {
  FollowList(EntriesOf(Thing::Builder), world.Builders);
  FollowList(EntriesOf(Thing::Creature), world.Mibbets);
  FollowList(EntriesOf(Thing::Sign), world.Signs);
  FollowList(EntriesOf(Thing::Resource), world.Resources);
  FollowList(EntriesOf(Thing::Effect), world.Effects);
  FollowList(EntriesOf(Thing::Turret), world.Turrets);
  // These short lists are not ordered by key, so each entry is matched by a linear search and
  // dropped when no thing has its key.
  const auto followFixed = [this](Entries& entries, const auto& things, const auto& keyOf, const auto& show) {
    std::erase_if(entries, [&](Entry& entry) {
      for (const auto& thing : things)
        if (keyOf(thing) == entry.Key) {
          show(entry, thing);
          return false;
        }
      Drop(entry);
      return true;
    });
  };
  followFixed(
      EntriesOf(Thing::BaseMarker), world.BaseCells, [](const TSprite& s) { return s.Key; },
      [this](Entry& entry, const TSprite& s) { Show(entry, s); });
  const std::array<const TunnelRec*, 3> tunnels{&world.ETunnel, &world.STunnel, &world.FTunnel};
  followFixed(
      EntriesOf(Thing::Tunnel), tunnels, [](const TunnelRec* t) { return t->Key; },
      [this](Entry& entry, const TunnelRec* t) {
        Show(entry, TunnelPicture(*t), float(CellSize * t->X), float(CellSize * t->Y), t->Visible, 255);
      });
}

void FieldView::AddBeam(const happened::Shot& shot) {
  // The picture spans the cells from the start to the end. Example: FromX 2, ToX 4, FromY 3, ToY 3
  // give left 2, top 3, a width of 3 CellSize and a height of 1 CellSize; the end points are
  // pixels within that picture.
  const int left = std::min(shot.FromX, shot.ToX), top = std::min(shot.FromY, shot.ToY);
  const int width = CellSize * (std::max(shot.FromX, shot.ToX) + 1 - left);
  const int height = CellSize * (std::max(shot.FromY, shot.ToY) + 1 - top);
  const int fromX = CellSize * (shot.FromX - left) + shot.FromPixelX, fromY = CellSize * (shot.FromY - top) + shot.FromPixelY;
  const int toX = CellSize * (shot.ToX - left) + shot.ToPixelX, toY = CellSize * (shot.ToY - top) + shot.ToPixelY;
  // A battle draws thousands of beams of a few shapes: each shape is drawn once and shared,
  // and every beam shows it in its own colour.
  PicturePtr& shape = beamShapes_[{width, height, fromX, fromY, toX, toY}];
  // A new shape is drawn in white nine times, shifted a pixel each way, which makes a line three
  // pixels thick.
  if (!shape) {
    auto line = std::make_shared<Bitmap32>(width, height, 0);
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy) DrawLine(*line, fromX + ox, fromY + oy, toX + ox, toY + oy, 0xFFFFFFFFu);
    shape = std::move(line);
  }
  BitmapLayer& layer = field_.CreateLayer();
  layer.ShowPicture(shape);
  layer.Mode = DrawMode::Blend;
  // The top byte is forced to 0xFF whatever colour the shot carries.
  layer.Tint = shot.Colour | 0xFF000000u;
  layer.Location = {float(CellSize * left), float(CellSize * top), float(CellSize * left + width),
                    float(CellSize * top + height)};
  beams_.push_back({&layer, kBeamLife});
}

void FieldView::AgeBeams() {
  std::erase_if(beams_, [this](Beam& beam) {
    if (--beam.Life > 0) return false;
    field_.DestroyLayer(beam.Layer);
    return true;
  });
}
