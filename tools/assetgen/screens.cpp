// Menu frames, side-panel pictures and the full screens laid over the playfield.
#include <cmath>

#include "presentation/menu_frames.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pixel_font.h"

namespace assetgen {

namespace {

// Light small text shared by the menu title strips and centred in each by `TextWidth`.
const TextStyle kSmallLight{1, Px(pal::kPaper), 1, false, 0, true};
const TextStyle kBody{2, Px(pal::kPaper), 1};

// A menu: metal frame, a labelled title strip, wells for the icons and a white price strip.
Bitmap32 MenuFrame(int w, int h, const std::string& title, const std::vector<std::pair<int, int>>& slots, int priceY) {
  // The whole bitmap starts dark; the lighter fill inset by one pixel leaves a dark one-pixel
  // border, and the light top row and left column drawn over it give the frame a bevel.
  Bitmap32 b(w, h, Px(pal::kMetalDark));
  Rect(b, 1, 1, w - 2, h - 2, Px(pal::kMetal));
  Rect(b, 1, 1, w - 2, 1, Px(pal::kMetalLight));
  Rect(b, 1, 1, 1, h - 2, Px(pal::kMetalLight));
  // The title strip is 12 rows tall from y 2, and the title sits at y 4 inside it, centred by
  // halving the leftover width.
  Rect(b, 2, 2, w - 4, 12, Px(pal::kMetalDark));
  DrawString(b, title, (w - TextWidth(title, kSmallLight)) / 2, 4, kSmallLight);
  for (const auto& [x, y] : slots) {
    // Each slot pair is the top-left of a 35 by 35 well, so the 37 by 37 border starts one pixel
    // up and left to ring it exactly.
    Frame(b, x - 1, y - 1, 37, 37, 1, Px(pal::kInk));
    Rect(b, x, y, 35, 35, Px(pal::kPaper));
  }
  // The price is drawn in the dark-on-white glyphs, so its strip is white. The game draws the
  // price a fixed step from the left edge, which leaves just room for the label when the strip
  // runs out to the menu's own border: two pixels of white on each side of the word.
  Rect(b, 0, priceY - 2, w, h - priceY + 2, Px(pal::kWhite));
  Frame(b, 0, priceY - 2, w, h - priceY + 2, 1, Px(pal::kMetalDark));
  const TextStyle label{1, Px(pal::kStoneDark), 1};
  DrawString(b, "COST", 3, priceY + 6, label);
  return b;
}

// Backs cell-sized art with white, so its transparent pixels show white behind the counter icons.
Bitmap32 OnWhite(const Bitmap32& art) {
  Bitmap32 b(kCell, kCell, Px(pal::kWhite));
  Stamp(b, art, 0, 0);
  return b;
}

// The arrowhead's base lies 9 pixels back from the tip along the unit direction, and its two
// corners lie 6 pixels either side on the perpendicular (-uy, ux). The shaft stops at that base.
// Both points must differ, since the length divides.
void ArrowBetween(Bitmap32& b, double x0, double y0, double x1, double y1) {
  const double len = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / len, uy = (y1 - y0) / len;
  const double tipX = x1, tipY = y1, baseX = x1 - ux * 9, baseY = y1 - uy * 9;
  Line(b, x0, y0, baseX, baseY, 3, Px(pal::kInk));
  Poly(b, {{tipX, tipY}, {baseX - uy * 6, baseY + ux * 6}, {baseX + uy * 6, baseY - ux * 6}}, Px(pal::kInk));
}

// The seed fixes every star's place and shade, each mixed 40 to 100 percent of the way from sky
// colour to white.
void Stars(Bitmap32& b, int count, int maxY, std::uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const int x = rng.Range(0, b.Width() - 1), y = rng.Range(0, maxY);
    Put(b, x, y, Px(Mix(pal::kSky, pal::kWhite, 0.4 + 0.6 * rng.Unit())));
  }
}

// Repeats the sand tile, not the snow one, down from row `top` in steps of one cell, copied
// opaque.
void TileFloor(Bitmap32& b, int top) {
  const Bitmap32 tile = DrawTile(false);
  for (int y = top; y < b.Height(); y += kCell)
    for (int x = 0; x < b.Width(); x += kCell) b.DrawOpaque(tile, x, y);
}

// Places a rivet at each grid point. For the left band, a width of 1 gives one column at x 25; y
// runs 20, 60 and on up to 460, which makes 12 rivets.
void Rivets(Bitmap32& b, int x, int y, int w, int h, int step) {
  for (int yy = y; yy < y + h; yy += step)
    for (int xx = x; xx < x + w; xx += step) {
      Disc(b, xx + 0.5, yy + 0.5, 2, 2, Px(pal::kMetalDark));
      Put(b, xx - 1, yy - 1, Px(pal::kMetalLight));
    }
}

Bitmap32 MetalBand(int w, int h) {
  Bitmap32 b(w, h);
  VerticalGradient(b, 0, 0, w, h, pal::kMetal, pal::kMetalDark);
  return b;
}

// A march of Mibbets, enlarged, as on the title and the closing frame.
void Procession(Bitmap32& b, int y, int count, int facing, int scale, std::uint64_t seed) {
  Rng rng(seed);
  const int step = b.Width() / count;
  for (int i = 0; i < count; ++i) {
    const Bitmap32 m = Enlarge(DrawMibbet(i % 3, facing), scale);
    Stamp(b, m, i * step + rng.Range(0, std::max(1, step - m.Width())), y + rng.Range(-4, 4));
  }
}

}  // namespace

Bitmap32 DrawMenuFrame() {
  // Six wells sit in two columns at x 3 and 44, with rows 41 apart.
  return MenuFrame(BuildMenuFrame.Width, BuildMenuFrame.Height, "BUILD",
                   {{3, 17}, {44, 17}, {3, 58}, {44, 58}, {3, 99}, {44, 99}}, 139);
}

// One well, with the price strip white from row 52.
Bitmap32 DrawOrbMenuFrame() { return MenuFrame(OrbMenuFrame.Width, OrbMenuFrame.Height, "BUY", {{24, 16}}, 54); }

Bitmap32 DrawScrapCount() { return OnWhite(DrawScrap(1)); }

Bitmap32 DrawSignCount() { return OnWhite(DrawSign(3)); }

// The circle of who hunts whom: in state 1 F hunts S, S hunts E, E hunts F; state 2 turns it round.
Bitmap32 DrawHatredPanel(int state) {
  Bitmap32 b(100, 172, Px(pal::kWhite));
  const TextStyle title{1, Px(pal::kInk), 1};
  DrawString(b, "WHO HUNTS", 50 - TextWidth("WHO HUNTS", title) / 2, 3, title);
  DrawString(b, "WHOM", 50 - TextWidth("WHOM", title) / 2, 13, title);
  const double cx[3] = {50, 80, 20}, cy[3] = {48, 128, 128};  // F top, S right, E left
  for (int kind = 0; kind < 3; ++kind) {
    Stamp(b, DrawMibbet(kind, 0), int(cx[kind] - 17.5), int(cy[kind] - 17.5));
    // State 1 gives each kind the next kind as prey; any other state gives the one after that. So
    // kind 0 hunts 1 in state 1 and hunts 2 otherwise.
    const int prey = state == 1 ? (kind + 1) % 3 : (kind + 2) % 3;
    const double dx = cx[prey] - cx[kind], dy = cy[prey] - cy[kind], d = std::hypot(dx, dy);
    // The arrow starts 20 pixels out from the hunter's centre and ends 21 short of the prey's, so
    // it runs between the sprites. From F to S, dx 30 and dy 80 give a length of about 85.4, so it
    // runs from about (57.0, 66.7) to (72.6, 108.3).
    ArrowBetween(b, cx[kind] + dx / d * 20, cy[kind] + dy / d * 20, cx[prey] - dx / d * 21, cy[prey] - dy / d * 21);
  }
  const TextStyle foot{1, Px(pal::kStoneDark), 1};
  const std::string rule = "SHOOTS ->";
  DrawString(b, rule, 50 - TextWidth(rule, foot) / 2, 160, foot);
  return b;
}

Bitmap32 DrawSplash() {
  Bitmap32 b(700, 700);
  VerticalGradient(b, 0, 0, 700, 430, {14, 16, 40}, {86, 66, 110});
  // Stars stay in the top 330 rows of the 430-row sky.
  Stars(b, 160, 330, 21);
  TileFloor(b, 430);
  // The haze is drawn after the floor so it lies over it. Its alpha falls by 4 a row, from 170 at
  // y 430 to 14 at y 469.
  for (int y = 430; y < 470; ++y)  // haze where the field meets the sky
    for (int x = 0; x < 700; ++x) Over(b, x, y, Px({86, 66, 110}, 170 - (y - 430) * 4));
  // The base on the horizon with its orb.
  Rect(b, 300, 392, 100, 40, Px(pal::kStoneDark));
  Rect(b, 300, 392, 100, 4, Px(pal::kStoneLight));
  // Four turrets stand 30 pixels apart along the top of the base block, and the doubled orb sits
  // above them.
  for (int t = 0; t < 4; ++t) Stamp(b, DrawTurret(), 292 + t * 30, 368);
  Stamp(b, Enlarge(DrawOrb(1), 2), 315, 318);
  // The nearer row of four Mibbets is drawn lower, larger and later, so it covers the farther row
  // of five.
  Procession(b, 480, 5, 1, 2, 5);
  Procession(b, 552, 4, 1, 3, 6);
  const Bitmap32 title = TitleText("MIBBETFALL", 10, pal::kFire, pal::kRust);
  Stamp(b, title, (700 - title.Width()) / 2, 110);
  const TextStyle sub{2, Px(pal::kPaper), 1, true, Px(pal::kInk)};
  const std::string tagline = "SIGNS, SCRAP AND A HORDE OF MIBBETS";
  DrawString(b, tagline, 350 - TextWidth(tagline, sub) / 2, 210, sub);
  const TextStyle click{3, Px(pal::kWhite), 1, true, Px(pal::kInk)};
  DrawString(b, "CLICK TO START", 350 - TextWidth("CLICK TO START", click) / 2, 665, click);
  return b;
}

Bitmap32 DrawStartText() {
  Bitmap32 b(600, 600, Px(pal::kBlack));
  const Bitmap32 title = TitleText("HOW TO PLAY", 5, pal::kFire, pal::kBrass);
  Stamp(b, title, (600 - title.Width()) / 2, 4);
  for (int kind = 0; kind < 3; ++kind) Stamp(b, Enlarge(DrawMibbet(kind, 0), 2), 195 + kind * 75, 52);
  // The rules, then the skill that wins games: push them back down, rebuild used signs, gather early.
  const std::vector<std::string> lines = {
      "THE MIBBETS CRAWL UP FROM BELOW TO YOUR",
      "BASE. YOU CANNOT COMMAND THEM, BUT YOU",
      "CAN STEER THEM WITH SIGNS.",
      "",
      "CLICK A CELL AND PICK A SIGN: A BUILDER",
      "WALKS THERE AND BUILDS IT. A SIGN PUSHES",
      "EACH MIBBET THAT STEPS ON IT FIVE CELLS.",
      "",
      "THE THREE KINDS HUNT EACH OTHER IN A",
      "CIRCLE (SEE THE PANEL ON THE RIGHT). A",
      "MIBBET NEXT TO ONE IT HATES SHOOTS IT,",
      "AND THAT SCORES FIVE TIMES A TURRET KILL.",
      "",
      "PLAYING WELL: DOWN-ARROW SIGNS JUST",
      "OUTSIDE THE RED SQUARES AROUND THE BASE",
      "THROW THEM BACK AMONG THE OTHERS. A SIGN",
      "PUSHES EACH MIBBET ONCE: DESTROY A USED",
      "SIGN AND BUILD IT AGAIN.",
      "",
      "GET SCRAP, ROCKS AND RUINS EARLY: SCRAP",
      "PAYS FOR SIGNS AND FOR MORE BUILDERS",
      "(CLICK THE ORB). KEEP THE ORB ALIVE!",
      "",
      "S SOUND   M MUSIC   P PAUSE",
      "CLICK ANYWHERE TO BEGIN.",
  };
  // The 25 lines are 18 rows apart from y 136, so the last sits at y 568.
  DrawCentredLines(b, lines, 300, 136, 18, kBody);
  return b;
}

Bitmap32 DrawEndText() {
  Bitmap32 b(550, 450, Px(pal::kBlack));
  const Bitmap32 title = TitleText("THE ORB HAS FALLEN", 4, pal::kSignal, pal::kRust);
  Stamp(b, title, (550 - title.Width()) / 2, 10);
  Stamp(b, Enlarge(DrawSplode(3), 3), 222, 60);
  const std::vector<std::string> lines = {
      "THE MIBBETS HAVE OVERRUN THE BASE.",
      "",
      "THEY WILL SQUABBLE OVER THE SCRAP",
      "FOR A WHILE, THEN HUNT EACH OTHER",
      "AS THEY ALWAYS DO.",
      "",
      "YOUR SIGNS STILL STAND, POINTING",
      "THE WAY HOME.",
      "",
      "CLICK TO SEE THE HIGH SCORES.",
  };
  // The ten lines are 24 rows apart from y 180, so the last sits at y 396.
  DrawCentredLines(b, lines, 275, 180, 24, kBody);
  return b;
}

Bitmap32 DrawGameOverTop() {
  Bitmap32 b = MetalBand(700, 101);
  // The stripes take the band's last 12 rows, 89 to 100.
  HazardStripes(b, 0, 89, 700, 12, 8, pal::kInk, pal::kBrass);
  // With a step of 70, only row 10 and ten columns, x 12 to 642, get rivets.
  Rivets(b, 12, 10, 680, 70, 70);
  const Bitmap32 title = TitleText("GAME OVER", 8, pal::kSignal, pal::kRust);
  Stamp(b, title, (700 - title.Width()) / 2, 12);
  return b;
}

Bitmap32 DrawGameOverBottom() {
  Bitmap32 b = MetalBand(700, 100);
  HazardStripes(b, 0, 0, 700, 12, 8, pal::kInk, pal::kBrass);
  // Twelve unscaled Mibbets share the 700 width in 58-pixel slots, above the prompt at y 68.
  Procession(b, 18, 12, 0, 1, 7);
  const TextStyle click{2, Px(pal::kWhite), 1, true, Px(pal::kInk)};
  DrawString(b, "CLICK TO CONTINUE", 350 - TextWidth("CLICK TO CONTINUE", click) / 2, 68, click);
  return b;
}

Bitmap32 DrawGameOverLeft() {
  Bitmap32 b = MetalBand(50, 499);
  HazardStripes(b, 0, 0, 8, 499, 8, pal::kInk, pal::kBrass);
  HazardStripes(b, 42, 0, 8, 499, 8, pal::kInk, pal::kBrass);
  // The rivet column at x 25 runs down the middle, between the two 8-pixel hazard edges.
  Rivets(b, 25, 20, 1, 470, 40);
  return b;
}

}  // namespace assetgen
