#pragma once
// The stored design trims the process working set when a module window opens; returning
// freed heap pages to the system is the nearest thing here.

#include <malloc.h>

namespace bramblet {

inline void trimWorkingSet() {
    malloc_trim(0);
}

} // namespace bramblet
