#pragma once
// The library's 16-bit checksum: CRC-16/MODBUS (polynomial 0x8005 bit-reversed, initial
// value 0xFFFF, no final XOR). "123456789" gives 0x4B37; no bytes give 0xFFFF.
#include <cstdint>

uint16_t CRC16(const unsigned char* data, unsigned long length);
