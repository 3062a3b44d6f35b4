/* The example firmware's work: it reads both tables as the device's code
   would, Table 1's samples and help text from flash and the logo's BMP
   Table from its own region. It sees them through their declarations
   alone; tables.c defines them. */
#include <stdint.h>

#define HELP_TABLE_DECLARATION_ONLY
#define LOGO_DECLARATION_ONLY
#include "help_table.h"
#include "logo.h"

/* Where a debugger sees what main found. */
volatile uint32_t logo_green_sum;
volatile uint16_t first_sample;
volatile const uint8_t* help_text;
uint32_t boots = 1; /* in .data, copied from flash at reset */

int main(void) {
  uint32_t sum = 0;
  /* The first line's green plane: its first 320 bytes. */
  for (uint32_t i = 0; i < 320; ++i) sum += logo[i];
  logo_green_sum = sum;
  first_sample = (uint16_t)(help_table[0] | help_table[1] << 8);
  help_text = &help_table[3072];
  ++boots;
  for (;;) {
  }
}
