#pragma once
// Registers every UI component type with the component registry, so panels
// and rows are described as data (templates, engine/assets/templates.h).
// Call once at start-up (the app, tests); calling again does no harm.
//
// Types and their properties (colours [r, g, b, a] in 0..1, vectors [x, y]):
//   Canvas
//   Rect          size, pivot, anchor
//   Text          text, color, fontSize, alignment ("top-left" ... "center" ...
//                 "bottom-right"), wrap, outlineColor, outlineWidth, catchesPointer, enabled
//   Image         sprite, color, imageType ("simple" | "filled"), fillFraction, catchesPointer,
//                 enabled
//   Button        interactable, enabled
//   Toggle        checked, checkmark (child path), interactable, enabled
//   Slider        minValue, maxValue, value, wholeNumbers, handle, fill (child paths),
//                 interactable, enabled
//   InputField    text, password, textObject (child path), interactable, enabled
//   PointerListener  enabled
//   Mask          enabled
//   ScrollArea    content, viewport (child paths), horizontal, vertical, wheelStep, enabled
//   LayoutGroup   axis ("vertical" | "horizontal"), spacing, padding, fitContent, enabled
// Values are read by TemplateValue (engine/assets/template_value.h; colours
// also as "#RRGGBB"); a bad one is logged by the template loader with the
// template, object and field, and the property keeps its default.
namespace eng {

void RegisterUiComponents();

}  // namespace eng
