/* The start of the example firmware: the vector table, and the reset
   handler that copies .data from flash, clears .bss and calls main. */
#include <stdint.h>

extern uint32_t _sidata, _sdata, _edata, _sbss, _ebss, _estack;
int main(void);
void reset_handler(void);
void default_handler(void);

void reset_handler(void) {
  const uint32_t* from = &_sidata;
  for (uint32_t* to = &_sdata; to < &_edata;) *to++ = *from++;
  for (uint32_t* to = &_sbss; to < &_ebss;) *to++ = 0;
  main();
  for (;;) {
  }
}

void default_handler(void) {
  for (;;) {
  }
}

/* The initial stack pointer, then reset, NMI and hard fault. */
__attribute__((section(".vectors"), used)) static const uintptr_t vectors[] = {
    (uintptr_t)&_estack,
    (uintptr_t)reset_handler,
    (uintptr_t)default_handler,
    (uintptr_t)default_handler,
};
