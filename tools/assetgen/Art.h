// Painters: one function per picture name, drawing into a surface of the listed size.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace assetgen {

using Painter = std::function<void(cairo_t* cr, int w, int h)>;
using PainterMap = std::map<std::string, Painter>;

// Every painter, by picture name (frame name or file path). Built once, read-only afterwards.
const PainterMap& painters();

// Paints one picture; nullptr when no painter knows the name.
cairo_surface_t* paintPicture(const std::string& name, int w, int h);

// Registration, one per subject.
void addBoardPainters(PainterMap& m);
void addUiPainters(PainterMap& m);
void addTitlePainters(PainterMap& m);
void addFlagPainters(PainterMap& m);
void addFilePainters(PainterMap& m);
void addMarkPainters(PainterMap& m);

}  // namespace assetgen
