// The field as the player sees it: one layer for each thing of the world, found by its key, in
// the order the things appeared (unless one was sent to the ground or brought to the front), and
// the beams of the shots. The world is never touched: the view follows it after each step.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "presentation/catalogue.h"
#include "presentation/layered_image.h"
#include "rules/world.h"

class FieldView {
 public:
  // The catalogue position of each family's first picture.
  using FirstPictures = std::array<int, PictureFamilies>;

  FieldView(LayeredImage& field, const Catalogue& pictures, const FirstPictures& firstOf);
  ~FieldView();
  FieldView(const FieldView&) = delete;
  FieldView& operator=(const FieldView&) = delete;

  // Takes up what a step reported about the field: things that appeared, the order of the stack,
  // shots, the ageing of their beams. Other events are left to others.
  void Take(const WorldEvent& event);
  // Every layer shows its thing as the world has it now; the layers of things gone go.
  void Follow(const World& world);

  // The layer of a thing, by its key, or none.
  const BitmapLayer* LayerOf(int key) const { return FindLayer(key); }
  // The catalogue position of the picture a thing shows.
  int PictureOf(const TSprite& thing) const { return firstOf_[std::size_t(thing.Family)] + thing.Member; }
  int TunnelPicture(const TunnelRec& tunnel) const;
  // A shot's beam: its own layer, shown for a few effect updates.
  struct Beam {
    BitmapLayer* Layer;
    int Life;
  };
  const std::vector<Beam>& Beams() const { return beams_; }
  std::size_t BeamCount() const { return beams_.size(); }

 private:
  struct Entry {
    int Key;
    BitmapLayer* Layer;
    // As the layer shows it now: a thing that did not change costs nothing.
    int Picture = -1;
    float Left = 0, Top = 0;
    int Alpha = -1;
    bool Visible = false;
  };
  using Entries = std::vector<Entry>;

  Entries& EntriesOf(Thing what) { return entries_[std::size_t(what)]; }
  const Entries& EntriesOf(Thing what) const { return entries_[std::size_t(what)]; }
  BitmapLayer* FindLayer(int key) const;
  template <class List>
  void FollowList(Entries& entries, const List& things);
  void Show(Entry& entry, const TSprite& thing);
  void Show(Entry& entry, int picture, float left, float top, bool visible, int alpha);
  void Drop(Entry& entry);
  void AddBeam(const happened::Shot& shot);
  void AgeBeams();

  LayeredImage& field_;
  const Catalogue& pictures_;
  FirstPictures firstOf_;
  std::array<Entries, 8> entries_;
  std::vector<Beam> beams_;
  // The shapes of the beams drawn so far, by size and end points within their cells.
  std::map<std::array<int, 6>, PicturePtr> beamShapes_;
};
