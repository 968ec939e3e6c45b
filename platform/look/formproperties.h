#pragma once
class QWidget;

// Applies the form definition's own style properties to every widget under `root`:
//   pixelSize  - font height in pixels
//   wordSpacing - pixels added to (or, negative, taken from) every blank of the text
//   buttonFace - a background of the standard dialog grey
//   color      - the widget's background colour
//   fontColor  - the colour of its text
//   entryStyle - the look of an entry field: light cyan, bold navy
//   iconPicture - the PNGs of the window's icon, one for each size
void applyFormProperties(QWidget* root);
