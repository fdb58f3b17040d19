// ClearPasswordBuffer.
#include "password/password_buffer.h"

void ClearPasswordBuffer(LPSTR buffer, int size) {
    volatile char* bytes = buffer;
    int i;

    // Runs to size, not to the NUL; zero or less writes nothing.
    for (i = 0; i < size; i++)
        bytes[i] = 0;
}
