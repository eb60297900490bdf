// Loading the asset catalogue, the menu frames, the panel pictures and the music tracks.
#include <iostream>
#include <map>
#include <set>

#include "app/main_window.h"
#include "platform/bmp_file.h"
#include "platform/files.h"
#include "presentation/catalogue_names.h"
#include "presentation/menu_frames.h"

namespace {

// A missing picture keeps its catalogue position: later pictures must not shift.
constexpr int kPlaceholderSize = 35;

// The companion's brightness becomes the alpha; the picture takes the companion's size.
void ApplyAlphaCompanion(Bitmap32& picture, const Bitmap32& companion) {
  // The picture is first copied onto a new bitmap of the companion's size, so any part of it
  // beyond the companion's width or height is cut off.
  Bitmap32 sized(companion.Width(), companion.Height());
  sized.DrawOpaque(picture, 0, 0);
  for (int y = 0; y < sized.Height(); ++y)
    for (int x = 0; x < sized.Width(); ++x) {
      const Pixel grey = companion.At(x, y);
      // The weights sum to 256, so a white companion pixel (255, 255, 255) gives (256 * 255) >> 8
      // = 255 (opaque), black gives 0, and mid grey 128 gives 128.
      const int alpha = (61 * PixelRed(grey) + 174 * PixelGreen(grey) + 21 * PixelBlue(grey)) >> 8;
      // Only the top byte changes: the picture's red, green and blue stay as drawn.
      sized.Set(x, y, (sized.At(x, y) & 0x00FFFFFFu) | (Pixel(alpha) << 24));
    }
  picture = std::move(sized);
}

// The picture with its alpha companion applied, or the placeholder when it cannot be read.
Bitmap32 ReadCataloguePicture(const std::string& assetDir, const std::string& name) {
  // Failing to read gives a 35 x 35 bitmap filled with 0 and one message on stderr. The caller
  // still adds it, so every later catalogue index stays where it belongs.
  const std::string path = assetDir + name + ".bmp";
  std::optional<Bitmap32> picture = ReadBmp(path);
  if (!picture) {
    std::cerr << "mibbetfall: missing or unreadable picture " << path << "\n";
    return Bitmap32(kPlaceholderSize, kPlaceholderSize, 0);
  }
  // The companion is optional and is looked for as the name plus "A.bmp". When it is missing
  // nothing is reported. When it cannot be read, the picture is kept without the alpha.
  const std::string companionPath = assetDir + name + "A.bmp";
  if (FileExists(companionPath))
    if (const std::optional<Bitmap32> companion = ReadBmp(companionPath)) ApplyAlphaCompanion(*picture, *companion);
  return std::move(*picture);
}

// Pictures first shown in the tutorial or after a game has ended: many sessions never reach
// them, so they are read when first drawn rather than at start.
bool ShownOnlyLater(const std::string& name) {
  // The set is built on the first call only. Any name starting with "tutorial" also counts, so it
  // need not list each tutorial frame.
  static const std::set<std::string> later = {"highscores", "entername", "presstocont", "clicktocont", "postonline",
                                              "arrowd",     "arrowu",    "arrowl",      "arrowr",      "redcross"};
  return later.contains(name) || name.starts_with("tutorial");
}

}  // namespace

void TForm1::LoadPicture(const std::string& name) {
  // The deferred reader captures a copy of AssetDir and of the name as they are now, so it reads
  // from this folder whenever it is first drawn.
  if (ShownOnlyLater(name))
    Sprites.AddDeferred(name, [assetDir = AssetDir, name] { return ReadCataloguePicture(assetDir, name); });
  else Sprites.Add(name, ReadCataloguePicture(AssetDir, name));
}

int TForm1::LoadPictureIndexed(const std::string& name) {
  LoadPicture(name);
  // The entry just added is the last in Sprites, so its index is the count less one.
  return Sprites.Count() - 1;
}

void TForm1::LoadAssets() {
  // Each listed catalogue name stores its index in a TGameState member. That member marks the
  // first picture of a family, and the frames after it in catalogue order follow on. For example,
  // the menu frame uses BmpSign + 0 to BmpSign + 3. A name missing from the catalogue leaves its
  // member unset.
  const std::map<std::string, int TGameState::*> families = {{"Tile", &TGameState::BmpTile},
                                                             {"Cursor", &TGameState::BmpCursor},
                                                             {"Builder_D", &TGameState::BmpBuilder},
                                                             {"Base_Floor", &TGameState::BmpBaseFloor},
                                                             {"Turret", &TGameState::BmpTurret},
                                                             {"Sign_D", &TGameState::BmpSign},
                                                             {"Cancel", &TGameState::BmpCancel},
                                                             {"Destroy", &TGameState::BmpDestroy},
                                                             {"Get", &TGameState::BmpGet},
                                                             {"Scrap", &TGameState::BmpScrap},
                                                             {"SMibbet_D", &TGameState::BmpSMibbet},
                                                             {"FMibbet_D", &TGameState::BmpFMibbet},
                                                             {"EMibbet_D", &TGameState::BmpEMibbet},
                                                             {"SMibbetTunnel", &TGameState::BmpSTunnel},
                                                             {"EMibbetTunnel", &TGameState::BmpETunnel},
                                                             {"FMibbetTunnel", &TGameState::BmpFTunnel},
                                                             {"Tree1", &TGameState::BmpTree},
                                                             {"Rock1", &TGameState::BmpRock},
                                                             {"Ruin1", &TGameState::BmpRuin},
                                                             {"FExclaim1", &TGameState::BmpFExclaim},
                                                             {"SExclaim1", &TGameState::BmpSExclaim},
                                                             {"EExclaim1", &TGameState::BmpEExclaim},
                                                             {"Orb1", &TGameState::BmpOrb},
                                                             {"Splode1", &TGameState::BmpSplode},
                                                             {"SpeechMib", &TGameState::BmpSpeechMib},
                                                             {"SpeechBet", &TGameState::BmpSpeechBet},
                                                             {"font/f00", &TGameState::BmpFont},
                                                             {"redsquare", &TGameState::BmpRedSquare},
                                                             {"highscores", &TGameState::BmpHighScores},
                                                             {"entername", &TGameState::BmpEnterName},
                                                             {"mibbetbump", &TGameState::BmpBump},
                                                             {"mibbethole", &TGameState::BmpHole},
                                                             {"Trans", &TGameState::BmpTrans},
                                                             {"gifta", &TGameState::BmpGift},
                                                             {"arrowd", &TGameState::BmpArrow},
                                                             {"redcross", &TGameState::BmpRedCross},
                                                             {"tutorial0", &TGameState::BmpTutorial}};
  // Catalogue order fixes each picture's index. Every name gets an entry, as a placeholder or a
  // deferred reader if need be, so the indexes never shift.
  for (const std::string& name : CatalogueNames()) {
    if (const auto family = families.find(name); family != families.end())
      this->*(family->second) = LoadPictureIndexed(name);
    else LoadPicture(name);
  }
  // Tracks mmusic0.mp3 to mmusic4.mp3 are made in index order, each taking the lead time at its
  // own index. Only track 4 is set not to loop.
  static constexpr int kLeadMs[5] = {200, 180, 180, 150, 200};
  for (int i = 0; i < 5; ++i) {
    const std::string index = std::to_string(i);
    Music[i] = std::make_unique<TBackgroundMusic>(Ports.Timers, Ports.Music.CreateTrack(), "Music" + index);
    Music[i]->Open(AssetDir + "mmusic" + index + ".mp3");
    Music[i]->LeadMs = kLeadMs[i];
  }
  Music[4]->Loop = false;
  // The menu frames must come after the catalogue: their icons are drawn from Sprites at the
  // indexes stored just above.
  LoadMenuFrames();
  LoadPanelPictures();
}

void TForm1::LoadMenuFrames() {
  // The icons carry transparency, so they are laid over the frame rather than copied onto it.
  struct Icon {
    int Picture, X, Y;
  };
  // A missing or unreadable frame leaves the menu control as it was, size included. The icons are
  // blended at full strength onto the frame's own copy.
  const auto loadFrame = [&](TLayeredImageControl& menu, const std::string& file, std::initializer_list<Icon> icons) {
    const std::optional<Bitmap32> frame = FileExists(AssetDir + file) ? ReadBmp(AssetDir + file) : std::nullopt;
    if (!frame) return;
    menu.Image.Bitmap = *frame;
    menu.Width = frame->Width();
    menu.Height = frame->Height();
    for (const Icon& icon : icons) menu.Image.Bitmap.DrawBlended(*Sprites.At(icon.Picture), icon.X, icon.Y, 255);
  };
  // The six icons sit on a grid with a 41 pixel step: x 3 and 44, y 17, 58 and 99. The four sign
  // frames come first, then Get and Destroy on the bottom row.
  loadFrame(MenuImg, "menuframe.bmp",
            {{BmpSign + 0, 3, 17},
             {BmpSign + 1, 44, 17},
             {BmpSign + 2, 3, 58},
             {BmpSign + 3, 44, 58},
             {BmpGet, 3, 99},
             {BmpDestroy, 44, 99}});
  loadFrame(OrbMenuImg, "orbmenuframe.bmp", {{BmpBuilder, 24, 16}});
}

void TForm1::SizeMenusByTheirFrames() {
  // Sets each menu's size from the fixed BuildMenuFrame and OrbMenuFrame sizes without reading any
  // picture.
  for (auto [menu, size] : {std::pair{&MenuImg, BuildMenuFrame}, std::pair{&OrbMenuImg, OrbMenuFrame}}) {
    menu->Width = size.Width;
    menu->Height = size.Height;
  }
}

// A missing file gives false without a message; only a file that is there but unreadable is
// reported. On false the control's picture is left unchanged.
bool TForm1::LoadControlPicture(TImage& control, const std::string& file) {
  const std::string path = AssetDir + file;
  if (!FileExists(path)) return false;
  std::optional<Bitmap32> picture = ReadBmp(path);
  if (!picture) {
    std::cerr << "mibbetfall: unreadable picture " << path << "\n";
    return false;
  }
  control.Picture = std::move(*picture);
  return true;
}

void TForm1::LoadPanelPictures() {
  LoadControlPicture(imScrap, "ScrapCount.bmp");
  LoadControlPicture(imSigns, "SignCount.bmp");
  // The version text is drawn only onto a splash picture that was loaded.
  if (LoadControlPicture(imSplash, "splash.bmp")) DrawVersionText();
  LoadControlPicture(imStart, "starttext.bmp");
}

void TForm1::LoadGameOverPictures() {
  // Read when the panel is first shown: about 1.7 MB of pixels that a session which never loses
  // a game never needs.
  if (gameOverPicturesLoaded_) return;
  // The flag is set before reading, so a panel picture that fails is not tried again on later
  // showings.
  gameOverPicturesLoaded_ = true;
  LoadControlPicture(imGOBot, "gameoverbottom.bmp");
  // The right-hand piece is given the same picture as the left one; it is not read from a file of
  // its own.
  if (LoadControlPicture(imGOL, "gameoverleft.bmp")) imGOR.Picture = imGOL.Picture;
  LoadControlPicture(imGOTop, "gameovertop.bmp");
  LoadControlPicture(imEnd, "endtext.bmp");
}

void TForm1::DrawVersionText() {
  Bitmap32& picture = imSplash.Picture;
  Bitmap32 text = Ports.Fonts.Render(VersionString(), 11, true, MakePixel(0, 0, 0));
  if (text.Empty()) return;
  // The text goes in the bottom-right corner with a one pixel margin, placed by the control's
  // size. It is then checked against the picture's bounds, so text wider than the picture is not
  // drawn at all.
  const int x = imSplash.Width - text.Width() - 1;
  const int y = imSplash.Height - text.Height() - 1;
  if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return;
  // The corner pixel under the text's top-left is made fully opaque and used as the box colour.
  const Pixel background = picture.At(x, y) | 0xFF000000u;
  // The text sits on a box of the corner's colour, in dark or light ink, whichever reads.
  const int brightness = PixelRed(background) + PixelGreen(background) + PixelBlue(background);
  // A channel sum of at most 384 counts as dark. For example, (100, 100, 100) sums to 300, so the
  // black text is turned white by setting its colour bits while keeping its alpha. Brighter
  // corners keep the black ink.
  if (brightness <= 3 * 128)
    for (int row = 0; row < text.Height(); ++row)
      for (Pixel* p = text.Row(row); p != text.Row(row) + text.Width(); ++p) *p |= 0x00FFFFFFu;
  picture.FillRect(x, y, text.Width(), text.Height(), background);
  picture.DrawBlended(text, x, y, 255);
}

int TGameState::FirstPictureOf(PictureFamily family) const {
  using F = PictureFamily;
  // Returns the index stored for the family's first picture. None, and any value no case matches,
  // falls through to -1.
  switch (family) {
    case F::None: break;
    case F::Builder: return BmpBuilder;
    case F::Turret: return BmpTurret;
    case F::Sign: return BmpSign;
    case F::Scrap: return BmpScrap;
    case F::FMibbet: return BmpFMibbet;
    case F::SMibbet: return BmpSMibbet;
    case F::EMibbet: return BmpEMibbet;
    case F::FTunnel: return BmpFTunnel;
    case F::STunnel: return BmpSTunnel;
    case F::ETunnel: return BmpETunnel;
    case F::Tree: return BmpTree;
    case F::Rock: return BmpRock;
    case F::Ruin: return BmpRuin;
    case F::FExclaim: return BmpFExclaim;
    case F::SExclaim: return BmpSExclaim;
    case F::EExclaim: return BmpEExclaim;
    case F::Orb: return BmpOrb;
    case F::Splode: return BmpSplode;
    case F::SpeechMib: return BmpSpeechMib;
    case F::SpeechBet: return BmpSpeechBet;
    case F::RedSquare: return BmpRedSquare;
    case F::Bump: return BmpBump;
    case F::Hole: return BmpHole;
    case F::Trans: return BmpTrans;
    case F::Gift: return BmpGift;
  }
  return -1;
}
