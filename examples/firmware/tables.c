/* The one file that defines the two tables: their headers, included here
   without the declaration-only macros, hold the arrays. */
#include "help_table.h"
#include "logo.h"
