// The board's FPGAs by the slot the platform programs them in: what the bus allocation and the
// slave-serial programming both name.
#pragma once

enum eFPGA_ID {
  eFPGA_Clocked = 0,  // a platform device that only gets clock pulses
  eFPGA_GFRN352 = 1,  // platform FPGA, device 0x0301
  eFPGA_GFRN419 = 2,  // module interface FPGA, device 0x0300
  eFPGA_GFRW652 = 3,  // interface FPGA of the 32-channel module, device 0x0302
  eFPGA_GFRL283 = 4,  // second platform FPGA, device 0x0303
  eFPGA_GFRW657 = 5,  // device 0x0304
};
