/*
 * Records one control word shared by all threads.
 */
#include "float_control.h"

#include <atomic>

namespace {

std::atomic<unsigned> controlWord{kDefaultControlWord};

}  // namespace

unsigned _control87(unsigned newWord, unsigned mask) {
    unsigned word = controlWord.load();
    // A failed exchange reloads word, so the merge is repeated on the latest value and keeps
    // another thread's bits.
    while (!controlWord.compare_exchange_weak(word, (word & ~mask) | (newWord & mask))) {
    }
    return (word & ~mask) | (newWord & mask);
}
