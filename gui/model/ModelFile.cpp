// The model file: a command script for the core that rebuilds the model
// when the core reads it ("Open" has the console run it through SWITCH).
//
// "Save" writes every element, "Save As (Selected)" the selected ones;
// both fix the order of the blocks, each family writes its own block
// header and lines, and the line-sinks, which have no front-end objects,
// are written by the core through the model-line output into the open
// file.  A block is a command keyword, its sub-command lines indented by
// two blanks and "  return"; a family with no element for a layer and
// position writes nothing there.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/BoundingPolygon.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/ModelLine.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

// A console line of the report (standard output while no view exists).
void ReportLine(const std::string& text) {
  if (main_view != nullptr)
    main_view->Console().AddLine(text);
  else
    std::printf("%s\n", text.c_str());
}

std::string Wrote(const char* format, int count, const std::string& name) {
  char text[1200];
  std::snprintf(text, sizeof text, format, count, name.c_str());
  return text;
}

}  // namespace

void WriteModelLine(FILE* file, std::string_view head, std::span<const double> numbers, std::string_view tail) {
  const std::string line = core_model_line(head, numbers, tail);
  std::fprintf(file, "%s\n", line.c_str());
}

bool ArrayContainer_c::WriteModelFile(const std::string& path, const std::string& shownName) {
  return Write(path, shownName, false);
}

bool ArrayContainer_c::WriteSelected(const std::string& path, const std::string& shownName) {
  return Write(path, shownName, true);
}

bool ArrayContainer_c::Write(const std::string& path, const std::string& shownName, bool selectedOnly) {
  // The file is written beside the place its name reaches and takes it only
  // whole, as the core's own files (through a link, beside its target; a
  // file this user may not write, or a folder, is not replaced).
  StagedFile staged;
  const int refused = core_stage_open(path, staged);
  FILE* out = refused == 0 ? fdopen(staged.fd, "w") : nullptr;
  if (out == nullptr) {
    const int error = refused != 0 ? refused : errno;
    if (refused == 0) core_stage_finish(staged, nullptr, false);
    ShowError("Could not open the file " + path + " \n" + std::strerror(error));
    return false;
  }
  // The body is formed once: the file takes it whole, and the model's text
  // that Save leaves as saved is the same body without the window.
  const std::string body = Body(selectedOnly, true);
  std::fwrite(body.data(), 1, body.size(), out);
  // A file that could not be written whole is not reported as written, and
  // does not take the name (the file of that name stays as it was).
  if (core_stage_finish(staged, out, !body.empty() && std::ferror(out) == 0) != 0) return false;
  if (!selectedOnly) {
    const auto from = static_cast<std::size_t>(windowSpan_[0]), to = static_cast<std::size_t>(windowSpan_[1]);
    writtenModelText_ = body.substr(0, from) + body.substr(to) + LeftOutOfModelFile(false);
  }
  Report(shownName, selectedOnly);
  return true;
}

std::string ArrayContainer_c::Body(bool selectedOnly, bool window) {
  char* buffer = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  if (out == nullptr) return {};
  windowSpan_[0] = windowSpan_[1] = 0;
  // The core's model lines go to the body too.
  file = out;
  WriteBody(out, selectedOnly, window);
  file = nullptr;
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

void ArrayContainer_c::WriteBody(FILE* out, bool selectedOnly, bool window) {
  std::fprintf(out, "  return\n");
  // The model's title, when it has one, comes back through TITL.
  if (!selectedOnly) {
    const std::string title = core_model_title();
    std::string_view text(title);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text != "UNNAMED") std::fprintf(out, "titl\n%.*s\n", static_cast<int>(text.size()), text.data());
  }
  if (boundingPolygon != nullptr && (!selectedOnly || boundingPolygon->IsSelected())) boundingPolygon->WriteInput(out);
  // The modules' settings that change results and that no element's line
  // carries (a discharge factor, far factors), ahead of the elements they
  // act on.
  const bool aquitards = resATs.all.count + headATs.all.count + leakyATs.all.count + mresATs.all.count +
                             mheadATs.all.count >
                         0;
  if (!selectedOnly)
    for (const std::string& line : core_module_settings_lines(DoubletCount() > 0, VarelCount() > ArelCount(), aquitards))
      std::fprintf(out, "%s\n", line.c_str());
  const int layers = ModelValues().LayerCount();
  const auto writePolygons = [this, out, selectedOnly] {
    if (selectedOnly)
      WriteSelectedPolygons(out);
    else
      WritePolygons(out);
  };
  if (layers < 1) {
    writePolygons();
    if (!selectedOnly) core_linesink_write_model();
    if (!selectedOnly) core_droot_write_model();
    WriteStrings(out, selectedOnly);
  } else {
    for (int layer = 1; layer <= layers; ++layer) WriteInfAquifer(out, layer, window);
    WriteFlowSettings(out);
    writePolygons();
    for (int layer = 1; layer <= layers; ++layer) {
      if (selectedOnly)
        WriteSelectedPolyAquifers(out, layer);
      else
        WritePolyAquifers(out, layer);
    }
    // The measured heads, which no element carries, after the zones.
    if (!selectedOnly) core_mhead_write_model();
    for (int layer = 1; layer <= layers; ++layer) WriteWells(out, layer, selectedOnly);
    for (int layer = 1; layer <= layers; ++layer) WriteAquitardBlocks(out, layer, selectedOnly);
    for (int layer = 1; layer <= layers; ++layer) WriteVarels(out, layer, selectedOnly);
    if (!selectedOnly) core_varel_estimation_write_model();
    for (int layer = 1; layer <= layers; ++layer) WriteArelBlocks(out, layer, selectedOnly);
    if (!selectedOnly) core_linesink_write_model();
    if (!selectedOnly) core_droot_write_model();
    WriteStrings(out, selectedOnly);
    for (int layer = 1; layer <= layers; ++layer) WriteCurviElements(out, layer, selectedOnly);
    for (int layer = 1; layer <= layers; ++layer) {
      if (selectedOnly)
        WriteSelectedDoublets(out, layer);
      else
        WriteDoublets(out, layer);
    }
    for (int layer = 1; layer <= layers; ++layer) {
      if (selectedOnly)
        WriteSelectedDensity(out, layer);
      else
        WriteDensity(out, layer);
    }
    for (int layer = 1; layer <= layers; ++layer) WriteWarels(out, layer, selectedOnly);
  }
  // The settings that the elements took at their entry, as they stand at
  // the end, for the elements entered after the file.
  if (!selectedOnly)
    for (const std::string& line : core_module_final_lines()) std::fprintf(out, "%s\n", line.c_str());
  // The model time, at which the transient wells and the storage give their
  // heads, comes back through TIME (a model at its start time writes none).
  if (const double time = core_model_time(); !selectedOnly && time != 0.0) WriteModelLine(out, "time", {time});
  std::fprintf(out, "switch\n  end\n");
}

// The canvas's window, which every zoom and pan moves, is the view of the
// model, no work on it: the text leaves it out.
std::string ArrayContainer_c::ModelText() { return Body(false, false) + LeftOutOfModelFile(false); }

std::string ArrayContainer_c::LeftOutOfModelFile(bool selectedOnly) const {
  std::string text;
  const int warelSystems = selectedOnly ? 0 : core_warel_count() - WarelSequenceCount();
  if (warelSystems > 0)
    text += "  " + std::to_string(warelSystems) + " well(s) with well-area elements entered in the WARE module\n";
  if (const int bessel = selectedOnly ? 0 : core_bessel_well_count(); bessel > 0)
    text += "  " + std::to_string(bessel) + " Bessel well(s)\n";
  // The SUPERBLOCK module's window, boxes, terms and switch: the file
  // opened again gives the results without the boxes' series.
  if (!selectedOnly && core_superblocks_on()) text += "  the superblocks (the SUPERBLOCK module's window, boxes and terms)\n";
  // A storage varel's line holds no room for its series of yields and
  // rates, one per time step.
  if (const int storage = selectedOnly ? 0 : core_varel_storage_series_count(); storage > 0)
    text += "  " + std::to_string(storage) + " storage varel(s) with their yields and rates per time step\n";
  // While the core makes the doublets itself, it makes them again from the
  // zones when the file is read, and no doublet is written: in a model
  // without zones every doublet was typed in the DOUB module, and is lost.
  if (const int typed =
          AutoDoublets().autoDoublets && PolyAquiferCount() == 0 ? (selectedOnly ? SelectedDoubletCount() : DoubletCount()) : 0;
      typed > 0)
    text += "  " + std::to_string(typed) + " doublet(s) typed in a model without zones (the core makes its doublets itself)\n";
  // The core writes the contours whose strengths parameter-estimation
  // points fix whole, into the file of the whole model: a selection leaves
  // their varels out.
  if (selectedOnly) {
    int estimated = 0;
    for (const VarelLists* lists : varelLists)
      for (int i = 0; i < lists->selected.count; ++i) estimated += lists->selected.items[i]->WrittenByCore() ? 1 : 0;
    if (estimated > 0)
      text += "  " + std::to_string(estimated) + " varel(s) of contours fixed by parameter-estimation points\n";
  }
  int labelled = 0;
  for (int s = 0; s < curviStrings.Used(); ++s) {
    const CurviString_c* string = curviStrings.At(s);
    if (selectedOnly && !string->IsSelected()) continue;
    for (int e = 0; e < string->ElementCount(); ++e) {
      const CurviElement_c* element = string->ElementAt(e);
      // The numbers "#1", "#2", ... that new points take are no labels of
      // the user's.
      for (int d = 0; d < element->DataPointCount(); ++d)
        labelled += element->DataPointAt(d)->LabelGiven() && !element->DataPointAt(d)->Label().empty();
    }
  }
  if (labelled > 0) text += "  the label(s) of " + std::to_string(labelled) + " string data point(s)\n";
  return text;
}

namespace {

// The core's aquifer: the layers in use, then per layer its four defaults,
// reference head and point.
std::vector<double> CoreAquifer() {
  std::vector<double> values{static_cast<double>(core_layer_count())};
  for (int layer = 1; layer <= kCoreMaxLayers; ++layer) {
    double base = 0.0, permeability = 0.0, thickness = 0.0, porosity = 0.0, head = 0.0;
    PointDp point(0.0, 0.0);
    core_aquifer_defaults_get(layer, base, permeability, thickness, porosity);
    core_aquifer_reference_get(layer, head, point);
    values.insert(values.end(), {base, permeability, thickness, porosity, head, point.real(), point.imag()});
  }
  return values;
}

}  // namespace

void ArrayContainer_c::NoteStartupModel() { startupAquifer = CoreAquifer(); }

bool ArrayContainer_c::ModelIsEmpty() const {
  // What the core holds: the element model is its image once read back.
  int strings = 0;
  core_string_count(strings);
  const int elements = core_bn_polygon_count() + core_aquifer_points_count() + core_well_given_count() +
                       core_well_head_count() + core_well_multi_count() + core_well_theiss_count() +
                       core_aquitard_resistance_count() + core_aquitard_leaky_count() + core_aquitard_head_count() +
                       core_aquitard_mres_count() + core_aquitard_mhead_count() + core_varel_resistance_count() +
                       core_varel_leaky_count() + core_varel_given_count() + core_varel_mres_count() +
                       core_varel_storage_count() + core_varel_estimation_point_count() + core_arel_resis_count() +
                       core_arel_leaky_count() + core_arel_given_count() + core_arel_mres_count() +
                       core_linesink_count() + core_droot_count() + core_doublet_count() + core_vden_point_count() +
                       core_warel_count() + core_bessel_well_count() + core_given_pond_count() + strings;
  double rate = 0.0, a = 0.0, b = 0.0, angle = 0.0;
  PointDp centre(0.0, 0.0);
  core_given_rain_get(rate, centre, a, b, angle);
  bool flow = rate != 0.0;
  for (int layer = 1; layer <= core_layer_count(); ++layer) {
    double q0 = 0.0, q0Angle = 0.0;
    core_given_uniflow_get(layer, q0, q0Angle);
    flow = flow || q0 != 0.0;
  }
  // Aquifer data typed into the AQUIFER module make a model too: a file's
  // AQUI lines would run in the layers they left.
  return elements == 0 && !flow && (startupAquifer.empty() || CoreAquifer() == startupAquifer);
}

void ArrayContainer_c::WriteGivenBlock(FILE* out) {
  double rate = 0.0, a = 0.0, b = 0.0, angle = 0.0;
  PointDp centre(0.0, 0.0);
  core_given_rain_get(rate, centre, a, b, angle);
  const int ponds = core_given_pond_count();
  const int layers = ModelValues().LayerCount();
  std::vector<double> q0(static_cast<std::size_t>(std::max(layers, 0)), 0.0), q0Angle(q0.size(), 0.0);
  bool anyFlow = false;
  for (int layer = 1; layer <= layers; ++layer) {
    core_given_uniflow_get(layer, q0[static_cast<std::size_t>(layer) - 1], q0Angle[static_cast<std::size_t>(layer) - 1]);
    if (!SameValue5(q0[static_cast<std::size_t>(layer) - 1], 0.0)) anyFlow = true;
  }
  // Each rate on its own: a rain and a uniform flow of opposite signs do
  // not cancel out of the file.
  const bool rain = !SameValue5(rate, 0.0);
  if (!rain && !anyFlow && ponds < 1) return;
  std::fprintf(out, "given\n");
  for (int n = 1; n <= ponds; ++n) {
    PointDp pondCentre(0.0, 0.0);
    double radius = 0.0, extraction = 0.0;
    if (!core_given_pond_get(n, pondCentre, radius, extraction)) continue;
    std::fprintf(out, "  layer %d\n  pond\n", 1);
    WriteModelLine(out, "   ", {pondCentre.real(), pondCentre.imag(), radius, extraction});
  }
  if (rain) {
    std::fprintf(out, "  layer %d\n", 1);
    WriteModelLine(out, "  rain", {rate, centre.real(), centre.imag(), a, b, angle});
  }
  for (int layer = 1; layer <= layers; ++layer) {
    const double q = q0[static_cast<std::size_t>(layer) - 1];
    if (SameValue5(q, 0.0)) continue;
    std::fprintf(out, "  layer %d\n", layer);
    WriteModelLine(out, "  uniflow", {q, q0Angle[static_cast<std::size_t>(layer) - 1]});
  }
  std::fprintf(out, " return\n");
}

namespace {

// The kind of a polygon's members in the block of `kindName`: the given
// varels of one layer and position go by two names, and those of one
// polygon all by the same one (one of them alone is constant); null when
// the polygon holds none of the kind there.
const char* PolygonKind(const Polygon_c* polygon, const char* kindName, int layer, int topFlag, bool selectedOnly) {
  const auto holds = [&](const char* name) {
    return polygon->CountWrittenMembersIn(name, layer, topFlag, selectedOnly) > 0;
  };
  if (holds(kindName)) return kindName;
  const bool given = SameKind(kindName, kind::kGivenVA), constant = SameKind(kindName, kind::kGivenConstVA);
  if (given && holds(kind::kGivenConstVA)) return kind::kGivenConstVA;
  if (constant && holds(kind::kGivenVA)) return kind::kGivenVA;
  return nullptr;
}

// The command keyword of the polygon's members of the kind there.
const char* MemberKeyword(const Polygon_c* polygon, const char* kindName, int layer, int topFlag) {
  for (int i = 0; i < polygon->members.Used(); ++i) {
    const PolyElement_c* m = polygon->members.At(i);
    if (SameKind(m->TypeName(), kindName) && m->GetLayer() == layer && m->TopFlag() == topFlag) return m->Keyword();
  }
  return "";
}

}  // namespace

void ArrayContainer_c::WritePolygonMembers(FILE* out, int layer, int topFlag, PolyElement_c* const* elements,
                                           int count, bool selectedOnly) {
  const PolyElement_c* first = nullptr;
  for (int i = 0; i < count && first == nullptr; ++i)
    if (elements[i]->GetLayer() == layer && elements[i]->TopFlag() == topFlag) first = elements[i];
  if (first == nullptr) return;
  const char* kindName = first->TypeName();
  std::fprintf(out, "  layer %d\n", layer);
  if (const char* position = first->PositionKeyword(topFlag); position[0] != '\0') std::fprintf(out, "  %s\n", position);
  for (int i = 0; i < polygons.count; ++i) {
    const Polygon_c* polygon = polygons.items[i];
    if (polygon->IsArel()) continue;
    // A selection writes only the polygons that hold a selected member of
    // the kind in the layer and position, and only those members.
    const char* own = PolygonKind(polygon, kindName, layer, topFlag, selectedOnly);
    if (own == nullptr) continue;
    std::fprintf(out, "  polygon %s\n", polygon->Key());
    if (const char* keyword = MemberKeyword(polygon, own, layer, topFlag); keyword[0] != '\0')
      std::fprintf(out, "  %s\n", keyword);
    if (selectedOnly)
      polygon->WriteSelectedMembers(out, own, layer, topFlag);
    else
      polygon->WriteMembers(out, own, layer, topFlag);
  }
}

void ArrayContainer_c::WriteMemberBlock(FILE* out, const char* keyword, int layer, int topFlag,
                                        const std::vector<PolyElement_c*>& present,
                                        const std::vector<PolyElement_c*>& written, bool selectedOnly) {
  const bool any = std::any_of(present.begin(), present.end(), [layer, topFlag](const PolyElement_c* e) {
    return e->GetLayer() == layer && e->TopFlag() == topFlag;
  });
  if (!any) return;
  std::fprintf(out, "%s\n", keyword);
  WritePolygonMembers(out, layer, topFlag, written.data(), static_cast<int>(written.size()), selectedOnly);
  std::fprintf(out, "  return\n");
}

void ArrayContainer_c::Report(const std::string& name, bool selectedOnly) {
  const bool all = !selectedOnly;
  const auto line = [&name](const char* format, int count) { ReportLine(Wrote(format, count, name)); };
  const auto arels = [](const VarelLists& lists, bool selected) {
    const FixedList<ML_c, kVarelListSize>& list = selected ? lists.selected : lists.all;
    int count = 0;
    for (int i = 0; i < list.count; ++i)
      if (list.items[i]->IsArel()) ++count;
    return count;
  };
  const auto varels = [&arels, all](const VarelLists& lists) {
    return all ? lists.all.count - arels(lists, false) : lists.selected.count - arels(lists, true);
  };
  const auto kindCount = [all](const auto& lists) { return all ? lists.all.count : lists.selected.count; };
  int selectedOrdinary = 0;
  for (int i = 0; i < selectedPolygons.count; ++i)
    if (!selectedPolygons.items[i]->IsArel()) ++selectedOrdinary;

  line("Wrote %d global aquifers the file '%s'", InfAquiferCount());
  line("Wrote %d polygons to the file '%s'", all ? polygons.count - ArelPolygonCount() : selectedOrdinary);
  line("Wrote %d poly-aquifers the file '%s'", all ? PolyAquiferCount() : SelectedPolyAquiferCount());
  line("Wrote %d Given Wells to the file '%s'", kindCount(givenWells));
  if (all) line("Wrote %d Warels to the file '%s'", WarelCount());
  line("Wrote %d Head Specified Wells to the file '%s'", kindCount(headWells));
  if (all) line("Wrote %d Theiss Wells to the file '%s'", theissWells.all.count);
  line("Wrote %d Multi-Aquifer Wells to the file '%s'", kindCount(multiWells));
  line("Wrote %d Resistance atards to the file '%s'", kindCount(resATs));
  line("Wrote %d Head atards to the file '%s'", kindCount(headATs));
  line("Wrote %d Leaky atards to the file '%s'", kindCount(leakyATs));
  line("Wrote %d Multi-Resistance atards to the file '%s'", kindCount(mresATs));
  line("Wrote %d Multi-Head atards to the file '%s'", kindCount(mheadATs));
  line("Wrote %d Resistance varels to the file '%s'", varels(resVarels));
  line("Wrote %d Leaky varels to the file '%s'", varels(leakyVarels));
  line("Wrote %d Given varels to the file '%s'", varels(givenVarels));
  line("Wrote %d Multi-Resistance varels to the file '%s'", varels(mresVarels));
  line("Wrote %d Phreatic Storage varels to the file '%s'", kindCount(phreaticVarels));
  line("Wrote %d Resistance arels to the file '%s'", all ? ResArelCount() : SelectedResArelCount());
  line("Wrote %d Leaky arels to the file '%s'", all ? LeakyArelCount() : SelectedLeakyArelCount());
  line("Wrote %d Given arels to the file '%s'", all ? GivenArelCount() : SelectedGivenArelCount());
  line("Wrote %d Multi-Resistance arels to the file '%s'", all ? MResArelCount() : SelectedMResArelCount());
  if (all) line("Wrote %d linesinks to the file '%s'", core_linesink_count());
  if (all) line("Wrote %d double-root elements to the file '%s'", core_droot_count());
  line("Wrote %d string geometries the file '%s'", all ? GetCurviStringCount() : SelectedStringCount());
  int curvilinear = 0;
  for (int layer = 1; layer <= ModelValues().LayerCount(); ++layer)
    curvilinear += all ? CurviElementCount(layer) : SelectedCurviElementCount(layer);
  line("Wrote %d curvilinear strings the file '%s'", curvilinear);
  line("Wrote %d doublets the file '%s'", all ? DoubletCount() : SelectedDoubletCount());
  line("Wrote %d density points the file '%s'", all ? DensityCount() : SelectedDensityCount());
  line("Wrote %d warel sequences to the file '%s'", all ? WarelSequenceCount() : SelectedWarelSequenceCount());
  if (main_view != nullptr) main_view->Console().RequestScroll();
}

}  // namespace aem
