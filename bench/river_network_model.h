// The river-network model of river_network.json as commands of the core's
// language: ten sinuous rivers of 100 head-specified line-sinks each, 50
// wells of given discharge, uniform flow and a reference point in one
// confined layer (k = 10, H = 10, base -10 so that the layer stays
// confined, as the peer's model is).
#pragma once

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

inline std::string river_network_number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

inline std::string river_network_commands(const nlohmann::json& m) {
  const auto number = river_network_number;
  std::ostringstream c;
  const auto& a = m["aquifer"];
  const double k = a["k"], h = a["H"];
  c << "AQUI\nPERM " << number(k) << "\nTHIC " << number(h) << "\nBASE " << number(-h) << "\nRETU\n";
  const auto& u = m["uniform_flow"];
  const double qx = u["Qx0"], qy = u["Qy0"];
  const double angle = std::atan2(qy, qx) * 180.0 / 3.14159265358979323846;
  c << "GIVE\nUNIF " << number(std::hypot(qx, qy)) << ' ' << number(angle) << "\nRETU\n";
  const auto& r = m["reference"];
  // The reference head moved with the base: the heads of the file stand
  // above a base at 0.
  c << "REFE\n" << number(r["x"]) << ' ' << number(r["y"]) << ' ' << number(double(r["h"]) - h) << "\nRETU\n";
  c << "WELL\nGIVE\n";
  for (const auto& w : m["wells"])
    c << number(w["x"]) << ' ' << number(w["y"]) << ' ' << number(w["Q"]) << ' ' << number(w["rw"]) << '\n';
  c << "RETU\nLINESINK\nHEAD\n";
  for (const auto& river : m["rivers"])
    for (const auto& s : river["segments"])
      c << number(s["x1"]) << ' ' << number(s["y1"]) << ' ' << number(s["x2"]) << ' ' << number(s["y2"]) << ' '
        << number(double(s["h"]) - h) << '\n';
  c << "RETU\n";
  return c.str();
}

// Square zones of k 20 (in the layer's k 10), 200 on a side, on a lattice
// of equal cells over the model's 10 km square, all entered in one visit
// of the AQUIFER module; their sides' doublets of order `order` add their
// equations to the model's (100 zones of order 3 give 2,393 to 2,417).
inline std::string river_network_zone_commands(int zones, int order) {
  if (zones <= 0) return {};
  const auto number = [](double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    return std::string(text);
  };
  std::string s = "AQUI\nORDE " + std::to_string(order) + "\n";
  int side = 1;
  while (side * side < zones) ++side;
  const double cell = 10000.0 / side;
  for (int k = 0; k < zones; ++k) {
    const double x = cell * (k % side) + 0.5 * cell - 100.0, y = cell * (k / side) + 0.5 * cell - 100.0;
    s += "POLY\nINPU Z" + std::to_string(k) + "\n" + number(x) + " " + number(y) + "\n" + number(x + 200.0) + " " +
         number(y) + "\n" + number(x + 200.0) + " " + number(y + 200.0) + "\n" + number(x) + " " +
         number(y + 200.0) + "\nRETURN\nPERM " + number(x + 100.0) + " " + number(y + 100.0) + " 20\n";
  }
  return s + "RETU\n";
}
