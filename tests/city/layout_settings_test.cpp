// The layout settings a user may choose: what each choice lays out, the
// ranges City takes, and a grid of choices over every bound, each city
// checked for what every city must be (city_validity.h). Memory only, and
// the surfaces are not painted: the layout alone decides what is checked.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "city/city.h"
#include "city/layout_options.h"
#include "city_fixtures.h"
#include "city_validity.h"
#include "support/laid_out_city.h"
#include "support/usage_message.h"

namespace {

TEST(LayoutChoice, TheDefaultOneIsTheDefaultLayoutExactly) {
  const LayoutParams chosen = layoutFor(LayoutChoice{});
  const LayoutParams layout;
  EXPECT_EQ(chosen.avenueCount, layout.avenueCount);
  EXPECT_EQ(chosen.ringStreetsPerWedge, layout.ringStreetsPerWedge);
  EXPECT_EQ(chosen.crossStreetsPerRingBlock, layout.crossStreetsPerRingBlock);
  EXPECT_EQ(chosen.lanesPerCrossBlock, layout.lanesPerCrossBlock);
  EXPECT_EQ(chosen.lotSplitsPerLaneBlock, layout.lotSplitsPerLaneBlock);
  EXPECT_EQ(chosen.innerRadius, layout.innerRadius);
  EXPECT_EQ(chosen.outerRadius, layout.outerRadius);
  EXPECT_EQ(chosen.jitterBase, layout.jitterBase);
  EXPECT_EQ(layoutArguments(LayoutChoice{}), "");
}

// Each ring street more reaches one default avenue segment further out; more
// avenues than six widen the open centre, so the innermost blocks keep their
// width.
TEST(LayoutChoice, KeepsTheDefaultBlocksAsTheCityGrows) {
  const LayoutParams base;
  const double segment = (base.outerRadius - base.innerRadius) / base.avenueSegments();
  for (const LayoutChoice choice : {LayoutChoice{6, 1}, LayoutChoice{12, 19}, LayoutChoice{32, 24}}) {
    const LayoutParams layout = layoutFor(choice);
    EXPECT_EQ(layout.avenueCount, choice.avenues);
    EXPECT_EQ(layout.ringStreetsPerWedge, choice.rings);
    EXPECT_NEAR(layout.innerRadius / layout.avenueCount, base.innerRadius / base.avenueCount, 1e-4);
    EXPECT_NEAR((layout.outerRadius - layout.innerRadius) / layout.avenueSegments(), segment, 1e-3);
  }
  EXPECT_EQ(layoutArguments({12, 19}), " --avenues 12 --rings 19");
  EXPECT_EQ(layoutArguments({6, 1}), " --rings 1");
}

TEST(LayoutChoice, OptionsTakeEachBoundAndRefuseOnePastIt) {
  struct Picked {
    LayoutChoice layout;
  };
  const cli::OptionTable<Picked> table{layoutEntries<Picked>(), 16};
  const auto parse = [&](std::vector<const char*> words) {
    words.insert(words.begin(), "tool");
    Picked picked;
    cli::parseOptions(table, picked, static_cast<int>(words.size()), words.data());
    return picked.layout;
  };
  EXPECT_EQ(parse({}), LayoutChoice{});
  EXPECT_EQ(parse({"--avenues", "6", "--rings=1"}), (LayoutChoice{6, 1}));
  EXPECT_EQ(parse({"--avenues=32", "--rings", "24"}), (LayoutChoice{32, 24}));
  const struct {
    std::vector<const char*> words;
    std::string message;
  } refused[] = {
      {{"--avenues", "5"}, "--avenues: '5' is not a whole number from 6 to 32"},
      {{"--avenues", "33"}, "--avenues: '33' is not a whole number from 6 to 32"},
      {{"--rings", "0"}, "--rings: '0' is not a whole number from 1 to 24"},
      {{"--rings", "25"}, "--rings: '25' is not a whole number from 1 to 24"},
      {{"--rings", "-1"}, "--rings: '-1' is not a whole number from 1 to 24"},
      {{"--avenues", "4294967302"}, "--avenues: '4294967302' is not a whole number from 6 to 32"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(test_support::usageMessage([&] { parse(c.words); }), c.message) << c.words[1];
  }
}

// City checks its description once: a programming error is one line naming
// the number, before any street is made.
TEST(CityDesc, ALayoutOutOfRangeIsRefusedNamingTheNumber) {
  const auto with = [](auto change) {
    LayoutParams layout;
    change(layout);
    return layout;
  };
  const struct {
    LayoutParams layout;
    std::string fault;
  } cases[] = {
      {with([](LayoutParams& l) { l.avenueCount = 5; }), "avenueCount 5 is outside 6 to 32"},
      {with([](LayoutParams& l) { l.ringStreetsPerWedge = 25; }),
       "ringStreetsPerWedge 25 is outside 1 to 24"},
      {with([](LayoutParams& l) { l.crossStreetsPerRingBlock = 1; }),
       "crossStreetsPerRingBlock 1 is outside 2 to 16"},
      {with([](LayoutParams& l) { l.lanesPerCrossBlock = 1; }), "lanesPerCrossBlock 1 is outside 2 to 16"},
      {with([](LayoutParams& l) { l.lotSplitsPerLaneBlock = 0; }),
       "lotSplitsPerLaneBlock 0 is outside 1 to 16"},
      {with([](LayoutParams& l) { l.innerRadius = 900.0f; }),
       "the radii 900.000000 and 800.000000 are not 0 < inner < outer <= 10000000.000000"},
      {with([](LayoutParams& l) { l.jitterBase = -1.0f; }),
       "jitterBase -1.000000 is outside 0 to the outer radius"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutFault(c.layout), c.fault);
    CityDesc desc;
    desc.layout = c.layout;
    try {
      City city(desc);
      ADD_FAILURE() << "no refusal of " << c.fault;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "city layout: " + c.fault);
    }
  }
  EXPECT_EQ(layoutFault(LayoutParams{}), "");
}

// A description given its seed and layout alone: nobody told, on every
// core, the same city as the record of that layout generated on one.
TEST(CityDesc, FillsWhatItIsNotGivenByName) {
  CityDesc desc;
  desc.seed = 3;
  desc.layout = layoutFor({6, 1});
  const City city(desc);
  City alone(desc.layout);
  GenerationObserver nobody;
  alone.generate(desc.seed, nobody, 1);
  ASSERT_EQ(city.buildings.size(), static_cast<size_t>(desc.layout.buildingCount()));
  ASSERT_EQ(alone.buildings.size(), city.buildings.size());
  for (size_t b = 0; b < city.buildings.size(); ++b) {
    ASSERT_TRUE(sameBuilding(*city.buildings[b], *alone.buildings[b])) << b;
  }
}

// Every bound of both settings (the values one past them are refused
// above), the city ten times the default, and an odd count of avenues.
const LayoutChoice Grid[] = {
    {6, 1}, {6, 24}, {7, 2}, {7, 23}, {32, 1}, {32, 24}, {12, 19}, {31, 4},
};

// Enough cities of a choice for this many buildings, so that a small city's
// share is not one seed's chance.
constexpr size_t BuildingsSampled = 3000;

// The default layout overlaps some of its buildings already (over 1,000
// seeds 1.8 % of them, 10.7 % in the worst city): a lot whose sampled
// corners pair across, or whose streets' jitter crosses a neighbour's,
// folds onto the next one. Measured over 30 to 1,000 seeds each, the
// grid's choices overlap 0.5 % (--avenues 12 --rings 19) to 3.7 %
// (--avenues 6 --rings 1, all of it the crowded innermost ring); a choice
// that crowds its blocks (more than five cross streets a ring block did)
// goes past this.
constexpr double MostOverlappingShare = 0.05;

struct Sample {
  size_t cities = 0;
  double overlappingShare = 0.0;
};

// Each city of the choice's seeds checked; the share of their buildings
// that overlap another.
Sample sampleCities(const LayoutParams& layout, const std::string& name) {
  Sample sample;
  size_t overlapping = 0, buildings = 0;
  for (uint32_t seed = 1; buildings < BuildingsSampled; ++seed) {
    SCOPED_TRACE(name + ", seed " + std::to_string(seed));
    const std::unique_ptr<City> city = test_support::laidOutCity(seed, layout);
    const city_test::CityCheck check = city_test::checkCity(*city);
    for (const std::string& fault : check.faults) ADD_FAILURE() << fault;
    overlapping += check.overlapping;
    buildings += city->buildings.size();
    ++sample.cities;
  }
  sample.overlappingShare = static_cast<double>(overlapping) / static_cast<double>(buildings);
  return sample;
}

TEST(LayoutGrid, EveryChoiceMakesASoundCity) {
  const Sample base = sampleCities(LayoutParams{}, "the default");
  EXPECT_LE(base.overlappingShare, MostOverlappingShare);
  for (const LayoutChoice& choice : Grid) {
    const std::string name = "--avenues " + std::to_string(choice.avenues) + " --rings " +
                             std::to_string(choice.rings);
    const Sample sample = sampleCities(layoutFor(choice), name);
    EXPECT_LE(sample.overlappingShare, MostOverlappingShare)
        << name << ": " << sample.overlappingShare * 100 << " % of the buildings of "
        << sample.cities << " cities overlap another; the default layout's "
        << base.overlappingShare * 100 << " % of " << base.cities;
  }
}

// Why fewer avenues than six are refused: their wide outer blocks fold.
TEST(LayoutGrid, TellsAChoiceThatOverlapsTooMany) {
  LayoutParams fourAvenues = layoutFor({6, 24});
  fourAvenues.avenueCount = 4;
  EXPECT_GT(sampleCities(fourAvenues, "four avenues").overlappingShare, MostOverlappingShare);
}

// The checks themselves, on buildings and streets put down by hand.
TEST(CityCheck, CountsOverlappingBuildingsAndTellsWhatLiesOutside) {
  City city;
  RandomGenerator random(1);
  city.avenues.emplace_back(Point2{64, 0}, Point2{900, 0}, 0, 0.0f, random);
  const auto building = [&](float x, float y, float side) {
    auto made = std::make_unique<Building>();
    made->buildGeometry({x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, 70.0f);
    city.buildings.push_back(std::move(made));
  };
  building(100, 100, 10);
  building(105, 105, 10);  // overlaps the first
  building(200, 200, 10);  // clear of both
  building(120, 100, 10);
  building(125, 100, 2);   // inside the fourth
  const city_test::CityCheck check = city_test::checkCity(city);
  EXPECT_EQ(check.overlapping, 4u);
  ASSERT_EQ(check.faults.size(), 3u);
  EXPECT_EQ(check.faults[0], "the street counts differ from the layout's");
  EXPECT_EQ(check.faults[1], "5 buildings, the layout gives " +
                                 std::to_string(LayoutParams{}.buildingCount()));
  EXPECT_EQ(check.faults[2], "avenue 0 has the point (900, 0) outside the city");
}

}  // namespace
