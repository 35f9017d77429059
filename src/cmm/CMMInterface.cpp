// Colour-management entry points used by pixel storage live here.
