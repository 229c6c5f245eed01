// Horizontal alignment of text lines inside a label's (or a text widget's) width.
#pragma once

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

}  // namespace eng
