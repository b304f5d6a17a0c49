#pragma once

#include "engine/text/Label.h"

namespace eng {

class RenderDevice;

// Draws a TrueType label's lines with its effects into a premultiplied texture on the device:
// shadow (offset, box-blurred by its radius), then glow (a soft halo in the glow colour), then
// outline, then the text in the label's displayed colour. The texture extends past the content
// size by whatever the shadow and glow need; RenderedText::rect says where it lies.
Label::RenderedText rasterizeLabel(const Label& label, RenderDevice* device);

// The Director installs this for devices that draw pixels.
Label::Rasterizer makeTextRasterizer(RenderDevice* device);

}  // namespace eng
