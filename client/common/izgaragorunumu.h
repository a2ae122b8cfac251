#pragma once
// Named grid looks shared by windows that do not take the main window's list styles.
struct TGridStyles;

// "VS2010": white rows with a pale blue alternate, a blue-grey header with dark blue
// text and a light amber selection. The reports window and the customer desk use it.
const TGridStyles &VS2010Gorunumu();
