/*
 * Draws stacked line charts with cairo and saves them as one picture. writePlot picks the surface
 * by the path's ending, paints the background and title, and calls drawPanel for each panel, 220
 * units further down each time. drawPanel first finds one scale for all the runs of its panel,
 * then draws grid, labels and frame, and the curves last so that they lie on top.
 */
#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <cairo-svg.h>
#include <cairo.h>

namespace battlerun {
namespace {

constexpr double kWidth = 900, kPanelHeight = 220, kTop = 40, kLeft = 70, kRight = 20, kGap = 30;

// A round step for about five ticks over the range.
double tickStep(double range) {
    // The range must be above 0 for the logarithm. For 340, raw is 68 and power 10; steps of 10,
    // 20 and 50 are too small, so the result is 100.
    const double raw = range / 5;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

void drawPanel(cairo_t* cr, const Panel& panel, double top) {
    const double height = kPanelHeight - kGap, width = kWidth - kLeft - kRight;
    // These starting values keep both ranges above 0, so the divisions below work even for a panel
    // without data, and they keep the zero line in view.
    double tMax = 1, vMin = 0, vMax = 1;
    for (const Series& s : panel.runs) {
        for (double t : s.time) tMax = std::max(tMax, t);
        for (double v : s.value) vMax = std::max(vMax, v), vMin = std::min(vMin, v);
    }
    const auto x = [&](double t) { return kLeft + t / tMax * width; };
    const auto y = [&](double v) { return top + height - (v - vMin) / (vMax - vMin) * height; };

    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_font_size(cr, 11);
    char label[32];
    cairo_set_line_width(cr, 0.5);
    const double vStep = tickStep(vMax - vMin);
    // Starts at the first multiple of the step inside the range: from -30 with step 20 that is
    // -20. The 1e-9 lets through a last tick that rounding has pushed just past the top.
    for (double v = std::ceil(vMin / vStep) * vStep; v <= vMax + 1e-9; v += vStep) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, kLeft, y(v));
        cairo_line_to(cr, kLeft + width, y(v));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        std::snprintf(label, sizeof label, "%g", std::fabs(v) < vStep * 1e-6 ? 0.0 : v);
        cairo_move_to(cr, 8, y(v) + 4);
        cairo_show_text(cr, label);
    }
    const double tStep = tickStep(tMax);
    for (double t = 0; t <= tMax + 1e-9; t += tStep) {
        std::snprintf(label, sizeof label, "%gs", t);
        cairo_move_to(cr, x(t) - 8, top + height + 14);
        cairo_show_text(cr, label);
    }
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, kLeft, top, width, height);
    cairo_stroke(cr);
    cairo_move_to(cr, kLeft + 4, top - 5);
    cairo_set_font_size(cr, 13);
    cairo_show_text(cr, panel.title.c_str());

    // Many runs: thin translucent lines, so that the spread shows as a band.
    const bool many = panel.runs.size() > 1;
    cairo_set_line_width(cr, many ? 1 : 1.8);
    for (const Series& s : panel.runs) {
        // The first point is read without a check below, and value is read by time's index, so it
        // must be at least as long.
        if (s.time.empty()) continue;
        cairo_set_source_rgba(cr, 0.1, 0.35, 0.75, many ? 0.35 : 1);
        cairo_move_to(cr, x(s.time[0]), y(s.value[0]));
        for (size_t i = 1; i < s.time.size(); ++i) cairo_line_to(cr, x(s.time[i]), y(s.value[i]));
        cairo_stroke(cr);
    }
}

}  // namespace

bool writePlot(const std::string& path, const std::string& title, const std::vector<Panel>& panels) {
    const double height = kTop + kPanelHeight * static_cast<double>(panels.size());
    const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    cairo_surface_t* surface = svg ? cairo_svg_surface_create(path.c_str(), kWidth, height)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                                                static_cast<int>(height));
    // Cairo returns an error object instead of null, so it is destroyed on this path too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, kLeft, 22);
    cairo_show_text(cr, title.c_str());
    for (size_t i = 0; i < panels.size(); ++i) drawPanel(cr, panels[i], kTop + 20 + kPanelHeight * i);
    cairo_destroy(cr);
    bool ok = true;
    if (!svg) ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // Finishing writes out what an SVG surface still holds, so a failed write may show only in the
    // status read after it, before the surface is destroyed.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace battlerun
