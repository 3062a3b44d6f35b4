// The one application object of Kestrum.exe, built before the entry point runs.
#include "app/generator_app.h"

static kestrum::CGeneratorApp theApp;
