// Elements the core refuses when the front end sends them: the element is
// not kept (the lists, the canvas, the model file and the core agree on
// what the model holds), a layer's aquifer data take back what the core
// holds, and the user reads the core's reason in an "Error" box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/model/Aquifer.h"
#include "gui/model/CoreErrors.h"
#include "gui/model/PointDialog.h"
#include "gui/model/Polygon.h"
#include "gui/model/Well.h"
#include "model_fixture.h"

using namespace aem;

class Refusals : public ModelTest {
 protected:
  // What the model file holds.
  static std::string ModelFile() {
    const std::string path = ::testing::TempDir() + "refused model.dat";
    EXPECT_TRUE(Container().WriteModelFile(path));
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    std::remove(path.c_str());
    return text;
  }
};

TEST_F(Refusals, AWellWithANegativeRadiusIsNotKeptAndTheBoxGivesTheCoresReason) {
  auto* good = AddWell<HeadWell_c>(Container().headWells, 500700.5, 6000800.5);
  good->head = 18;
  good->radius = 0.2;
  auto* bad = AddWell<HeadWell_c>(Container().headWells, 500750.5, 6000850.5);
  bad->head = 17;
  bad->radius = -1;
  auto* given = AddWell<GivenWell_c>(Container().givenWells, 500800.5, 6000900.5);
  given->strength = 250;
  given->radius = -0.5;
  Container().RebuildLayerLists();
  ModelValues().SetModified(kCategoryWell);
  const std::string box = Messages([] { Container().ToTavro(); });

  // The front end holds what the core holds.
  EXPECT_EQ(core_well_head_count(), 1);
  EXPECT_EQ(core_well_given_count(), 0);
  ASSERT_EQ(Container().headWells.all.count, 1);
  EXPECT_EQ(Container().headWells.all.items[0], good);
  EXPECT_EQ(Container().headWells.current.count, 1);
  EXPECT_EQ(Container().givenWells.all.count, 0);
  EXPECT_EQ(Container().givenWells.current.count, 0);
  EXPECT_EQ(Container().PendingRefusals(), 0);

  // One box names both and gives the core's line once.
  EXPECT_NE(box.find("Error"), std::string::npos) << box;
  EXPECT_NE(box.find("is not kept"), std::string::npos) << box;
  std::size_t first = box.find("+++"), count = 0;
  for (std::size_t at = first; at != std::string::npos; at = box.find("+++ILLEGAL", at + 1)) ++count;
  EXPECT_NE(first, std::string::npos) << box;
  EXPECT_EQ(count, 1u) << box;

  // The model file carries the good well only; sent again, nothing is
  // refused.
  const std::string file = ModelFile();
  EXPECT_EQ(file.find("-1"), std::string::npos) << file;
  EXPECT_EQ(file.find("250"), std::string::npos) << file;
  EXPECT_NE(file.find("500700.5"), std::string::npos) << file;
  ModelValues().SetModified(kCategoryWell);
  EXPECT_EQ(Messages([] { Container().ToTavro(); }), "");
  EXPECT_EQ(core_well_head_count(), 1);
}

TEST_F(Refusals, ALayersAquiferDataTheCoreRefusesTakeBackTheCoresValues) {
  Container().InitGlobalAquifer();
  ASSERT_EQ(Container().InfAquiferCount(), 1);
  InfAquifer_c* aquifer = Container().InfAquiferAt(0);
  double base = 0, permeability = 0, thickness = 0, porosity = 0;
  core_aquifer_defaults_get(1, base, permeability, thickness, porosity);
  ASSERT_GT(permeability, 0.0);
  aquifer->permeability = -5.0;
  aquifer->thickness = thickness + 7.0;
  ModelValues().SetModified(kCategoryAquifer);
  const std::string box = Messages([] { Container().ToTavro(); });

  ASSERT_EQ(Container().InfAquiferCount(), 1);
  EXPECT_EQ(Container().InfAquiferAt(0), aquifer);
  EXPECT_EQ(aquifer->permeability, permeability);
  EXPECT_EQ(aquifer->thickness, thickness);
  double nowPermeability = 0;
  core_aquifer_defaults_get(1, base, nowPermeability, thickness, porosity);
  EXPECT_EQ(nowPermeability, permeability);
  EXPECT_NE(box.find("layer 1"), std::string::npos) << box;
  EXPECT_NE(box.find("+++"), std::string::npos) << box;
}

TEST_F(Refusals, AnInhomogeneityWithANegativeConductivityIsNotKeptAndTheCoreHoldsNoneOfIt) {
  Container().InitGlobalAquifer();
  Polygon_c* p = AddPolygon(Square(500000, 6000000, 100), "P");
  Polygon_c* q = AddPolygon(Square(500200, 6000000, 100), "Q");
  PolyAquifer_c* bad = Container().NewPolyAquifer();
  bad->SetPolygon(p);
  bad->SetPoint(500050, 6000050);
  bad->SetBase(-20.0);
  bad->SetBaseOn(1);
  bad->SetPermeability(-5.0);
  bad->SetPermeabilityOn(1);
  PolyAquifer_c* good = Container().NewPolyAquifer();
  good->SetPolygon(q);
  good->SetPoint(500250, 6000050);
  good->SetPermeability(30.0);
  good->SetPermeabilityOn(1);
  ModelValues().SetModified(kCategoryPolygon);
  ModelValues().SetModified(kCategoryAquifer);
  const std::string box = Messages([] { Output([] { Container().ToTavro(); }); });
  EXPECT_NE(box.find("is not kept"), std::string::npos) << box;
  ASSERT_EQ(Container().PolyAquiferCount(), 1);
  EXPECT_EQ(Container().PolyAquiferAt(0), good);
  // The deletion sends the aquifers again: the base the core took of the
  // refused one goes with it.
  EXPECT_TRUE(ModelValues().IsModified(kCategoryAquifer));
  EXPECT_EQ(Messages([] { Output([] { Container().ToTavro(); }); }), "");
  EXPECT_EQ(core_aquifer_points_count(), 1);
}

// An element the core held, edited in its dialog to values the core
// refuses, keeps what it had: the edit is undone, not the element lost.
TEST_F(Refusals, AnEditTheCoreRefusesGivesTheElementBackItsValues) {
  auto* kept = AddWell<HeadWell_c>(Container().headWells, 500700.5, 6000800.5);
  kept->head = 18;
  kept->radius = 0.2;
  kept->SetLabel("north");
  auto* other = AddWell<HeadWell_c>(Container().headWells, 500900.5, 6000800.5);
  other->head = 17;
  other->radius = 0.3;
  Container().RebuildLayerLists();
  ModelValues().SetModified(kCategoryWell);
  ASSERT_EQ(Messages([] { Container().ToTavro(); }), "");
  ASSERT_EQ(core_well_head_count(), 2);

  // The dialog: moved, relabelled, a new head and a radius of -1.
  PointDialogBuffers d;
  const DialogField fields[] = {{"Radius", &kept->radius}, {"Head", &kept->head}};
  OpenPointDialog(*kept, d, fields, 2);
  kept->x += 40.0;
  d.label = "moved";
  d.values[0] = -1.0f;
  d.values[1] = 21.0f;
  ApplyPointDialog(*kept, d, fields, 2);
  EXPECT_EQ(kept->radius, -1.0);
  EXPECT_TRUE(Container().HasPreviousValues(kept));
  const std::string box = Messages([] { Container().ToTavro(); });

  // Still there, with every value it had, and the user told why.
  ASSERT_EQ(Container().headWells.all.count, 2);
  EXPECT_EQ(Container().headWells.all.items[0], kept);
  EXPECT_EQ(kept->x, 500700.5);
  EXPECT_EQ(kept->y, 6000800.5);
  EXPECT_EQ(kept->radius, 0.2);
  EXPECT_EQ(kept->head, 18.0);
  EXPECT_EQ(kept->Label(), "north");
  EXPECT_NE(box.find("keeps the values it had before the edit"), std::string::npos) << box;
  EXPECT_EQ(box.find("is not kept"), std::string::npos) << box;
  EXPECT_NE(box.find("+++"), std::string::npos) << box;
  EXPECT_FALSE(Container().HasPreviousValues(kept));

  // The next transfer gives the core both wells again, without a refusal.
  EXPECT_TRUE(ModelValues().IsModified(kCategoryWell));
  EXPECT_EQ(Messages([] { Container().ToTavro(); }), "");
  EXPECT_EQ(core_well_head_count(), 2);
  const std::string file = ModelFile();
  EXPECT_NE(file.find("500700.5"), std::string::npos) << file;
  EXPECT_EQ(file.find("-1"), std::string::npos) << file;

  // An edit the core takes leaves no note behind.
  OpenPointDialog(*kept, d, fields, 2);
  d.values[1] = 19.0f;
  ApplyPointDialog(*kept, d, fields, 2);
  EXPECT_EQ(Messages([] { Container().ToTavro(); }), "");
  EXPECT_FALSE(Container().HasPreviousValues(kept));
  EXPECT_EQ(kept->head, 19.0);
}

// Two edits before the core sees either: the values the core last took are
// the ones given back.  A well a tool has just added has none and goes.
TEST_F(Refusals, TheValuesGivenBackAreWhatTheCoreLastTookAndANewWellHasNone) {
  auto* well = AddWell<GivenWell_c>(Container().givenWells, 500700.5, 6000800.5);
  well->strength = 100;
  well->radius = 0.2;
  Container().RebuildLayerLists();
  ModelValues().SetModified(kCategoryWell);
  ASSERT_EQ(Messages([] { Container().ToTavro(); }), "");
  PointDialogBuffers d;
  const DialogField fields[] = {{"Radius", &well->radius}, {"Strength", &well->strength}};
  OpenPointDialog(*well, d, fields, 2);
  d.values[1] = 150.0f;
  ApplyPointDialog(*well, d, fields, 2);
  OpenPointDialog(*well, d, fields, 2);
  d.values[0] = -0.5f;
  ApplyPointDialog(*well, d, fields, 2);
  Messages([] { Container().ToTavro(); });
  ASSERT_EQ(Container().givenWells.all.count, 1);
  EXPECT_EQ(well->strength, 100.0);
  EXPECT_EQ(well->radius, 0.2);

  auto* added = AddWell<GivenWell_c>(Container().givenWells, 500800.5, 6000800.5);
  added->strength = 10;
  added->radius = 0.2;
  added->fromTool = 1;
  Container().RebuildLayerLists();
  const DialogField addedFields[] = {{"Radius", &added->radius}, {"Strength", &added->strength}};
  OpenPointDialog(*added, d, addedFields, 2);
  d.values[0] = -1.0f;
  ApplyPointDialog(*added, d, addedFields, 2);
  EXPECT_FALSE(Container().HasPreviousValues(added));
  const std::string box = Messages([] { Container().ToTavro(); });
  EXPECT_NE(box.find("is not kept"), std::string::npos) << box;
  ASSERT_EQ(Container().givenWells.all.count, 1);
  EXPECT_EQ(Container().givenWells.all.items[0], well);
  EXPECT_EQ(core_well_given_count(), 1);
}

TEST_F(Refusals, AnInhomogeneityEditedToANegativeConductivityKeepsItsValues) {
  Container().InitGlobalAquifer();
  Polygon_c* p = AddPolygon(Square(500000, 6000000, 100), "P");
  PolyAquifer_c* zone = Container().NewPolyAquifer();
  zone->SetPolygon(p);
  zone->SetPoint(500050, 6000050);
  zone->SetPermeability(30.0);
  zone->SetPermeabilityOn(1);
  ModelValues().SetModified(kCategoryPolygon);
  ModelValues().SetModified(kCategoryAquifer);
  ASSERT_EQ(Messages([] { Output([] { Container().ToTavro(); }); }), "");
  ASSERT_EQ(core_aquifer_points_count(), 1);

  const int checks[4] = {zone->permeabilityOn, zone->baseOn, zone->thicknessOn, zone->porosityOn};
  const double values[4] = {zone->permeability, zone->base, zone->thickness, zone->porosity};
  zone->SetPoint(500060, 6000040);
  const int edited[4] = {1, 1, 0, 0};
  const float editedValues[4] = {-5.0f, -20.0f, 0.0f, 0.0f};
  zone->ApplyDialogValues(edited, editedValues);
  zone->NoteValuesBeforeEdit(500050, 6000050, checks, values);
  const std::string box = Messages([] { Output([] { Container().ToTavro(); }); });
  EXPECT_NE(box.find("keeps the values it had before the edit"), std::string::npos) << box;
  ASSERT_EQ(Container().PolyAquiferCount(), 1);
  EXPECT_EQ(Container().PolyAquiferAt(0), zone);
  EXPECT_EQ(zone->permeability, 30.0);
  EXPECT_EQ(zone->permeabilityOn, 1);
  EXPECT_EQ(zone->baseOn, 0);
  EXPECT_EQ(zone->x, 500050.0);
  EXPECT_EQ(zone->y, 6000050.0);
  EXPECT_EQ(Messages([] { Output([] { Container().ToTavro(); }); }), "");
  EXPECT_EQ(core_aquifer_points_count(), 1);
}

TEST_F(Refusals, ADeletedElementLeavesNoNoteBehind) {
  auto* bad = AddWell<HeadWell_c>(Container().headWells, 10, 10);
  bad->radius = -1;
  Container().NoteRefusal(bad, "+++REASON+++");
  EXPECT_EQ(Container().PendingRefusals(), 1);
  Container().DeleteElement(bad);
  EXPECT_EQ(Container().PendingRefusals(), 0);
  EXPECT_EQ(Messages([] { EXPECT_EQ(Container().SettleRefusals(), 0); }), "");
}

TEST(CoreErrorLines, TheLinesSinceAMarkComeOneALineWithoutTrailingBlanks) {
  const std::size_t mark = CoreErrorMark();
  NoteCoreErrorLine("+++FIRST+++   ");
  NoteCoreErrorLine("   ");
  NoteCoreErrorLine("+++SECOND+++");
  EXPECT_EQ(CoreErrorMark(), mark + 3);
  EXPECT_EQ(CoreErrorsSince(mark), "+++FIRST+++\n+++SECOND+++");
  EXPECT_EQ(CoreErrorsSince(mark + 2), "+++SECOND+++");
  EXPECT_EQ(CoreErrorsSince(mark + 3), "");
  // More lines than are held: the oldest held ones come.
  for (int i = 0; i < 500; ++i) NoteCoreErrorLine("+++L" + std::to_string(i) + "+++");
  const std::string held = CoreErrorsSince(mark);
  EXPECT_EQ(held.find("FIRST"), std::string::npos);
  EXPECT_NE(held.find("+++L499+++"), std::string::npos);
  EXPECT_EQ(held.find("+++L299+++"), std::string::npos);
  EXPECT_NE(held.find("+++L300+++"), std::string::npos);
}
