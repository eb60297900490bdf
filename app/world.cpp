// The field under the world: the floor, the base's floor and the pointer's sprites.
#include "app/main_window.h"

void TForm1::PaintFloor() {
  const Bitmap32& tile = *Sprites.At(Theme == ThemeSnow ? BmpTile + 1 : BmpTile);
  for (int i = 0; i <= FieldCells; ++i)
    for (int j = 0; j <= FieldCells; ++j) Playfield.Image.Bitmap.DrawOpaque(tile, CellSize * i, CellSize * j);
}

void TForm1::PaintBaseFloor() {
  for (const TSprite& marker : BaseCells)
    Playfield.Image.Bitmap.DrawOpaque(*Sprites.At(BmpBaseFloor), CellSize * marker.CellX, CellSize * marker.CellY);
}

void TForm1::LayOutBase() {
  PlaceBase();
  PaintBaseFloor();
}

void TForm1::CreateCursorSprites() {
  // The pointer's layers lie above everything the world has laid out so far.
  ApplyWorldEvents();
  Cursor = std::make_unique<PointerSprite>(Playfield.Image);
  MenuHighlight = std::make_unique<PointerSprite>(MenuImg.Image);
  MenuHighlight->InBuildMenu = true;
  OrbMenuHighlight = std::make_unique<PointerSprite>(OrbMenuImg.Image);
  OrbMenuHighlight->InOrbMenu = true;
  for (PointerSprite* s : {Cursor.get(), MenuHighlight.get(), OrbMenuHighlight.get()}) {
    s->ShowPicture(Sprites, BmpCursor);
    s->Place();
  }
}

void TForm1::ResetCursorSprites() {
  MenuHighlight->InBuildMenu = true;
  OrbMenuHighlight->InOrbMenu = true;
  for (PointerSprite* s : {Cursor.get(), MenuHighlight.get(), OrbMenuHighlight.get()}) {
    s->ShowPicture(Sprites, BmpCursor);
    s->SetShown(true);
    s->SetCellX(0);
    s->SetCellY(0);
    s->Place();
  }
}
