// Builder robots and the order queue.
#include <algorithm>
#include <cmath>

#include "rules/world.h"

namespace {
constexpr int kBuilderHomeX = 9;
constexpr int kBuilderHomeY = 1;
constexpr double kNoDistance = 9999999999.0;
constexpr int kNoCandidate = -1;

// Straight-line distance in cells; gather orders count as if they lay farther away, so that
// builders see to the signs first.
double WeightedDistance(const TSprite& builder, const TOrder& order, int nonSignPenalty) {
  const int dx = builder.CellX - order.CellX;
  const int dy = builder.CellY - order.CellY;
  const double distance = std::sqrt(double(dx * dx + dy * dy));
  return order.Kind == SignOrder ? distance : distance + nonSignPenalty;
}
}  // namespace

void World::AddBuilder() {
  TSprite& builder = Append(Builders, Thing::Builder);
  builder.Show(PictureFamily::Builder, 0);
  builder.SetCellX(kBuilderHomeX);
  builder.SetCellY(kBuilderHomeY);
  builder.DestX = kBuilderHomeX;
  builder.DestY = kBuilderHomeY;
  builder.Place();
  builder.Glide = true;
  HeldBuilder = int(Builders.size()) - 1;
  RefreshSignCounter();
}

// A builder that lost its nearest order to a nearer builder proposes again in the next pass,
// so one call settles every idle builder that can get work.
void World::AssignOrders() {
  while (AssignOrdersPass()) {
  }
}

bool World::AssignOrdersPass() {
  for (auto& queued : Orders) {
    queued->Candidate = kNoCandidate;
    queued->CandidateDist = kNoDistance;
  }
  if (!Orders.empty())
    for (int i = 0; i < int(Builders.size()); ++i)
      if (!Builders[std::size_t(i)]->Order && i != HeldBuilder) ProposeNearestOrder(i);

  bool handedOut = false;
  for (int j = int(Orders.size()) - 1; j >= 0; --j) {
    TOrder& queued = *Orders[std::size_t(j)];
    if (queued.Candidate == kNoCandidate) continue;
    handedOut = true;
    HandOutOrder(queued, j);
  }
  std::erase_if(Orders, [](const std::unique_ptr<TOrder>& queued) { return queued->Taken; });
  return handedOut;
}

void World::ProposeNearestOrder(int builderIndex) {
  const TSprite& builder = *Builders[std::size_t(builderIndex)];
  TOrder* nearest = nullptr;
  double nearestDistance = kNoDistance;
  for (auto& queued : Orders) {
    if (queued->Taken) continue;
    const double d = WeightedDistance(builder, *queued, NONSIGNPRIREDUCTION);
    if (d < nearestDistance) {
      nearest = queued.get();
      nearestDistance = d;
    }
  }
  // Strictly nearer only: of two builders at the same distance the lower index keeps the order.
  if (nearest && nearest->CandidateDist > nearestDistance) {
    nearest->Candidate = builderIndex;
    nearest->CandidateDist = nearestDistance;
  }
}

void World::HandOutOrder(TOrder& queued, int queueIndex) {
  LogDebug("Builder %d assigned order %d", queued.Candidate, queueIndex);
  TSprite& builder = *Builders[std::size_t(queued.Candidate)];
  TOrder& carried = builder.Order.emplace();
  carried.CellX = queued.CellX;
  carried.CellY = queued.CellY;
  carried.Action = queued.Action;
  carried.TargetId = queued.TargetId;
  carried.Kind = queued.Kind;
  carried.BuilderIndex = queued.Candidate;
  queued.Taken = true;
  builder.DestX = queued.CellX;
  builder.DestY = queued.CellY;
}

TOrder& World::QueueOrder(int x, int y, OrderKind kind) {
  Orders.push_back(std::make_unique<TOrder>());
  TOrder& order = *Orders.back();
  order.CellX = x;
  order.CellY = y;
  order.Kind = kind;
  return order;
}

void World::CompleteOrder(const TOrder& order) {
  if (order.Kind == SignOrder) CompleteSignOrder(order);
  if (order.Kind == GatherOrder) CompleteGatherOrder(order);
}

void World::StepBuilders() {
  for (std::size_t i = 0; i < Builders.size(); ++i) {
    TSprite& b = *Builders[i];
    // One column and one row at most; the picture shows the last step, vertical winning.
    const int dx = (b.CellX < b.DestX) - (b.CellX > b.DestX), dy = (b.CellY < b.DestY) - (b.CellY > b.DestY);
    if (dx != 0) {
      b.SetCellX(b.CellX + dx);
      b.Show(PictureFamily::Builder, dx > 0 ? FaceRight : FaceLeft);
    }
    if (dy != 0) {
      b.SetCellY(b.CellY + dy);
      b.Show(PictureFamily::Builder, dy > 0 ? FaceDown : FaceUp);
    }
    if (!b.Place()) continue;
    // The order has dwelt long enough: the builder lets go of it before carrying it out, so
    // that whatever the completion does, the builder is idle again afterwards.
    const TOrder order = *b.Order;
    b.Order.reset();
    // The tutorial moves on first: the window carries the order out afterwards, if the tutorial
    // still runs.
    if (order.AdvancesTutorial) Events.push_back(happened::TutorialOrderDone{order});
    else CompleteOrder(order);
  }
}

bool World::HireBuilder() {
  if (Scrap - BOTCOST < 0) return false;
  Scrap = AddToTotal(Scrap, -BOTCOST);
  AddBuilder();
  return true;
}
