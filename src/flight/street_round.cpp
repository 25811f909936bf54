#include "flight/street_round.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <stdexcept>
#include <utility>

namespace flight {
namespace {

// A street between two crossings.
struct Way {
  int32_t from;
  int32_t to;
  std::vector<GroundPoint> points;  // from `from` to `to`
  double length;
};

// A way in one direction: 2 * way, plus 1 when flown from `to` to `from`.
using Heading = int32_t;

Heading reverse(Heading heading) { return heading ^ 1; }
int32_t wayOf(Heading heading) { return heading / 2; }
bool backwards(Heading heading) { return (heading & 1) != 0; }

GroundPoint ground(Point2 p) { return {p.x, p.y}; }

double distance(GroundPoint a, GroundPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

double polylineLength(const std::vector<GroundPoint>& points) {
  double length = 0.0;
  for (size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
  return length;
}

// Where along the polyline (as the length from its start) the point nearest
// to p lies.
double lengthAlong(const std::vector<GroundPoint>& line, GroundPoint p) {
  double best = std::numeric_limits<double>::infinity();
  double along = 0.0;
  double before = 0.0;
  for (size_t i = 1; i < line.size(); ++i) {
    const GroundPoint a = line[i - 1];
    const GroundPoint b = line[i];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double span = dx * dx + dy * dy;
    const double t =
        span > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    const double d = ex * ex + ey * ey;
    const double length = std::sqrt(span);
    if (d < best) {
      best = d;
      along = before + t * length;
    }
    before += length;
  }
  return along;
}

// A crossing on an avenue, where along it the crossing lies.
struct Crossing {
  double along;
  int32_t node;
};

// The avenues and ring streets as ways between crossings.
class StreetGraph {
 public:
  explicit StreetGraph(const City& city);

  // The first way of the first avenue, flown outward.
  Heading firstHeading() const { return first; }
  int32_t start(Heading h) const { return backwards(h) ? ways[wayOf(h)].to : ways[wayOf(h)].from; }
  int32_t end(Heading h) const { return backwards(h) ? ways[wayOf(h)].from : ways[wayOf(h)].to; }
  double length(Heading h) const { return ways[wayOf(h)].length; }
  size_t headingCount() const { return 2 * ways.size(); }
  // The headings that leave the end of h, but for the way back.
  std::vector<Heading> onwardFrom(Heading h) const;
  // The points of h in the order flown.
  std::vector<GroundPoint> pointsOf(Heading h) const;

 private:
  int32_t newNode(GroundPoint p);
  void addWay(int32_t from, int32_t to, std::vector<GroundPoint> points);
  void addAvenueWays(const Street& avenue, std::vector<Crossing> crossings);
  void leaveOutDeadEnds();

  std::vector<GroundPoint> nodes;
  std::vector<Way> ways;
  std::vector<std::vector<Heading>> leaving;  // per node
  Heading first = 0;
};

StreetGraph::StreetGraph(const City& city) {
  const size_t avenueCount = city.avenues.size();
  const size_t group = static_cast<size_t>(city.layout.ringStreetsPerWedge) + 1;
  if (avenueCount < 2 || group < 2 || city.ringStreets.size() != avenueCount * group)
    throw std::invalid_argument("the pilot needs a city with its avenues and ring streets");

  // Every avenue's inner end is a crossing of two inner ring streets.
  std::vector<std::vector<Crossing>> crossings(avenueCount);
  std::vector<int32_t> innerEnds;
  for (size_t a = 0; a < avenueCount; ++a) {
    innerEnds.push_back(newNode(ground(city.avenues[a].startPoint())));
    crossings[a].push_back({0.0, innerEnds.back()});
  }
  std::vector<std::vector<GroundPoint>> avenueLines;
  for (const Street& avenue : city.avenues) {
    std::vector<GroundPoint> line;
    for (Point2 p : avenue.points) line.push_back(ground(p));
    avenueLines.push_back(line);
  }
  // Wedge w lies between avenue w and the next; its inner ring street comes
  // first, then the ring streets from the centre outward, each from a
  // crossing on the one avenue to a crossing on the other. The outermost is
  // left out where there are others: beyond it lies open ground, so half
  // the view would be empty sky.
  const size_t flown = group > 2 ? group - 1 : group;
  for (size_t w = 0; w < avenueCount; ++w) {
    const size_t next = (w + 1) % avenueCount;
    for (size_t j = 0; j < flown; ++j) {
      const Street& ring = city.ringStreets[w * group + j];
      std::vector<GroundPoint> points;
      for (Point2 p : ring.points) points.push_back(ground(p));
      int32_t from = innerEnds[w];
      int32_t to = innerEnds[next];
      if (j > 0) {
        from = newNode(points.front());
        to = newNode(points.back());
        crossings[w].push_back({lengthAlong(avenueLines[w], points.front()), from});
        crossings[next].push_back({lengthAlong(avenueLines[next], points.back()), to});
      }
      addWay(from, to, points);
    }
  }
  for (size_t a = 0; a < avenueCount; ++a) {
    // The first way of avenue 0 is the next one made.
    if (a == 0) first = static_cast<Heading>(2 * ways.size());
    addAvenueWays(city.avenues[a], crossings[a]);
  }
  leaveOutDeadEnds();
}

// The avenues out to the ring streets left out now end nowhere: every way
// to a crossing no other way leaves goes, until none is left.
void StreetGraph::leaveOutDeadEnds() {
  std::vector<bool> gone(ways.size(), false);
  std::vector<size_t> degree(nodes.size(), 0);
  for (const Way& way : ways) {
    ++degree[way.from];
    ++degree[way.to];
  }
  std::vector<int32_t> deadEnds;
  for (size_t node = 0; node < nodes.size(); ++node)
    if (degree[node] == 1) deadEnds.push_back(static_cast<int32_t>(node));
  while (!deadEnds.empty()) {
    const int32_t node = deadEnds.back();
    deadEnds.pop_back();
    for (Heading h : leaving[node]) {
      if (gone[wayOf(h)] || degree[node] != 1) continue;
      gone[wayOf(h)] = true;
      --degree[node];
      const int32_t other = end(h);
      if (--degree[other] == 1) deadEnds.push_back(other);
    }
  }
  for (std::vector<Heading>& headings : leaving)
    headings.erase(std::remove_if(headings.begin(), headings.end(),
                                  [&](Heading h) { return gone[wayOf(h)]; }),
                   headings.end());
  if (gone[wayOf(first)]) {
    if (leaving[start(first)].empty()) throw std::invalid_argument("the city's streets lead nowhere");
    first = leaving[start(first)].front();
  }
}

int32_t StreetGraph::newNode(GroundPoint p) {
  nodes.push_back(p);
  leaving.emplace_back();
  return static_cast<int32_t>(nodes.size() - 1);
}

void StreetGraph::addWay(int32_t from, int32_t to, std::vector<GroundPoint> points) {
  const Heading forward = static_cast<Heading>(2 * ways.size());
  const double length = polylineLength(points);
  ways.push_back({from, to, std::move(points), length});
  leaving[from].push_back(forward);
  leaving[to].push_back(reverse(forward));
}

// The avenue between each crossing and the next, from its inner end out to
// the outermost crossing.
void StreetGraph::addAvenueWays(const Street& avenue, std::vector<Crossing> crossings) {
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return a.along != b.along ? a.along < b.along : a.node < b.node;
  });
  std::vector<double> vertexAlong = {0.0};
  for (size_t i = 1; i < avenue.points.size(); ++i)
    vertexAlong.push_back(vertexAlong.back() +
                          distance(ground(avenue.points[i - 1]), ground(avenue.points[i])));
  for (size_t c = 1; c < crossings.size(); ++c) {
    const Crossing& from = crossings[c - 1];
    const Crossing& to = crossings[c];
    std::vector<GroundPoint> points = {nodes[from.node]};
    for (size_t v = 0; v < avenue.points.size(); ++v)
      if (vertexAlong[v] > from.along && vertexAlong[v] < to.along)
        points.push_back(ground(avenue.points[v]));
    points.push_back(nodes[to.node]);
    addWay(from.node, to.node, std::move(points));
  }
}

std::vector<Heading> StreetGraph::onwardFrom(Heading h) const {
  std::vector<Heading> onward;
  for (Heading next : leaving[end(h)])
    if (next != reverse(h)) onward.push_back(next);
  return onward;
}

std::vector<GroundPoint> StreetGraph::pointsOf(Heading h) const {
  std::vector<GroundPoint> points = ways[wayOf(h)].points;
  if (backwards(h)) std::reverse(points.begin(), points.end());
  return points;
}

// How sharply the pilot turns from `from` into `into`: the cosine of the
// angle between the last leg of the one and the first of the other.
double straightness(const StreetGraph& graph, Heading from, Heading into) {
  const std::vector<GroundPoint> a = graph.pointsOf(from);
  const std::vector<GroundPoint> b = graph.pointsOf(into);
  const GroundPoint p = a[a.size() - 2], q = a.back(), r = b[1];
  const double ux = q.x - p.x, uy = q.y - p.y, vx = r.x - q.x, vy = r.y - q.y;
  const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  return lengths > 0.0 ? (ux * vx + uy * vy) / lengths : 1.0;
}

// The turn at a crossing: a way flown less often is more likely, a turn of
// more than about 100 degrees (a street that meets an avenue at 60 degrees,
// taken back the way it came) much less.
Heading pickOnward(const StreetGraph& graph, Heading from, const std::vector<Heading>& onward,
                   const std::vector<uint32_t>& flown, Choices& choices) {
  constexpr uint32_t FreshWeight = 12;
  constexpr uint32_t SharpTurnShare = 6;
  constexpr double SharpTurnCosine = -0.17;
  std::vector<uint32_t> weights;
  uint32_t total = 0;
  for (Heading h : onward) {
    uint32_t weight = std::max<uint32_t>(1, FreshWeight / (1 + flown[wayOf(h)]));
    if (straightness(graph, from, h) < SharpTurnCosine) weight = std::max<uint32_t>(1, weight / SharpTurnShare);
    weights.push_back(weight);
    total += weight;
  }
  uint32_t pick = choices.below(total);
  for (size_t i = 0; i < onward.size(); ++i) {
    if (pick < weights[i]) return onward[i];
    pick -= weights[i];
  }
  return onward.back();
}

// The shortest way from the end of `from` to a heading that leads on into
// `into` without turning back (both excluded); empty when there is none.
// With `mayTurnBack`, turning back at a crossing is allowed.
std::vector<Heading> wayBack(const StreetGraph& graph, Heading from, Heading into,
                             bool mayTurnBack) {
  const double unreached = std::numeric_limits<double>::infinity();
  std::vector<double> cost(graph.headingCount(), unreached);
  std::vector<Heading> previous(graph.headingCount(), -1);
  using Entry = std::pair<double, Heading>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  cost[from] = 0.0;
  open.push({0.0, from});
  const auto leadsInto = [&](Heading h) {
    return graph.end(h) == graph.start(into) && (mayTurnBack || h != reverse(into));
  };
  while (!open.empty()) {
    const auto [reached, h] = open.top();
    open.pop();
    if (reached > cost[h]) continue;
    if (leadsInto(h)) {
      std::vector<Heading> path;
      for (Heading at = h; at != from; at = previous[at]) path.push_back(at);
      std::reverse(path.begin(), path.end());
      return path;
    }
    std::vector<Heading> onward = graph.onwardFrom(h);
    if (mayTurnBack) onward.push_back(reverse(h));
    for (Heading next : onward) {
      const double through = reached + graph.length(next);
      if (through < cost[next]) {
        cost[next] = through;
        previous[next] = h;
        open.push({through, next});
      }
    }
  }
  return {};
}

}  // namespace

uint64_t Choices::next() {
  // splitmix64.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t streetFingerprint(const City& city) {
  // FNV-1a over the bits of every avenue's and ring street's points.
  uint64_t hash = 0xCBF29CE484222325ull;
  const auto add = [&hash](float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
      hash ^= (bits >> (8 * byte)) & 0xFFu;
      hash *= 0x100000001B3ull;
    }
  };
  for (const std::vector<Street>* streets : {&city.avenues, &city.ringStreets})
    for (const Street& street : *streets)
      for (Point2 p : street.points) {
        add(p.x);
        add(p.y);
      }
  return hash;
}

std::vector<GroundPoint> streetRound(const City& city, double length, Choices& choices) {
  const StreetGraph graph(city);
  const Heading first = graph.firstHeading();
  std::vector<Heading> round = {first};
  std::vector<uint32_t> flown(graph.headingCount() / 2, 0);
  ++flown[wayOf(first)];
  double flownLength = graph.length(first);
  while (flownLength < length) {
    std::vector<Heading> onward = graph.onwardFrom(round.back());
    if (onward.empty()) onward.push_back(reverse(round.back()));  // a dead end
    round.push_back(pickOnward(graph, round.back(), onward, flown, choices));
    ++flown[wayOf(round.back())];
    flownLength += graph.length(round.back());
  }
  std::vector<Heading> back = wayBack(graph, round.back(), first, false);
  const bool closed = graph.end(round.back()) == graph.start(first) && round.back() != reverse(first);
  if (back.empty() && !closed) back = wayBack(graph, round.back(), first, true);
  round.insert(round.end(), back.begin(), back.end());

  std::vector<GroundPoint> points;
  for (Heading h : round) {
    const std::vector<GroundPoint> way = graph.pointsOf(h);
    // Each way starts where the one before ended.
    points.insert(points.end(), points.empty() ? way.begin() : way.begin() + 1, way.end());
  }
  // The start again, where the round closed.
  const GroundPoint start = points.front();
  if (points.size() > 1 && points.back().x == start.x && points.back().y == start.y)
    points.pop_back();
  return points;
}

double closedLength(const std::vector<GroundPoint>& points) {
  double length = 0.0;
  for (size_t i = 0; i < points.size(); ++i)
    length += distance(points[i], points[(i + 1) % points.size()]);
  return length;
}

std::vector<GroundPoint> evenlySpaced(const std::vector<GroundPoint>& points, int32_t count) {
  const double spacing = closedLength(points) / count;
  std::vector<GroundPoint> spaced;
  size_t segment = 0;
  double segmentStart = 0.0;  // the length before `segment`
  for (int32_t k = 0; k < count; ++k) {
    const double at = spacing * k;
    double span = distance(points[segment], points[(segment + 1) % points.size()]);
    while (segmentStart + span <= at && segment + 1 < points.size()) {
      segmentStart += span;
      ++segment;
      span = distance(points[segment], points[(segment + 1) % points.size()]);
    }
    const GroundPoint a = points[segment];
    const GroundPoint b = points[(segment + 1) % points.size()];
    const double t = span > 0.0 ? (at - segmentStart) / span : 0.0;
    spaced.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  return spaced;
}

}  // namespace flight
