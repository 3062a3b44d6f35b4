/* The example's memory: 1 MiB of flash at 0x08000000 and 128 KiB of RAM, as
   on a common Cortex-M4 part. The code and Table 1 (in .rodata) start the
   flash; the logo's BMP Table sits in a flash region of its own at
   0x08040000, where a bootloader or a display driver finds it by address. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 1024K
  RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 128K
}

ENTRY(reset_handler)
_estack = ORIGIN(RAM) + LENGTH(RAM);

SECTIONS
{
  .vectors : { KEEP(*(.vectors)) } > FLASH

  .text :
  {
    *(.text*)
    *(.rodata*)
    . = ALIGN(4);
  } > FLASH

  .data :
  {
    _sdata = .;
    *(.data*)
    . = ALIGN(4);
    _edata = .;
  } > RAM AT > FLASH
  _sidata = LOADADDR(.data);

  .bss (NOLOAD) :
  {
    _sbss = .;
    *(.bss*)
    *(COMMON)
    . = ALIGN(4);
    _ebss = .;
  } > RAM

  /* Nothing but the logo, after everything else that flash holds (.data's
     first values too), so that nothing runs on from it: kestrum-cli's
     --section .logo puts it here. */
  .logo 0x08040000 :
  {
    KEEP(*(.logo))
  } > FLASH

  /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
