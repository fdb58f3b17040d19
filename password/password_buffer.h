// Clearing the buffers that hold a password, typed or stored.
#pragma once

#include "win16.h"

// The size of every password buffer: at most 20 characters and the NUL.
#define PASSWORD_BUFFER_SIZE 21

// Overwrites the whole buffer with zeros through volatile stores, which the compiler keeps
// even when the buffer is not read again.
void ClearPasswordBuffer(LPSTR buffer, int size);
