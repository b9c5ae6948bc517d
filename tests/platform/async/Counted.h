// Counted: a value that counts its copies, moves and live instances, so tests can check that tasks move
// results instead of copying them and that coroutine frames destroy their locals and parameters.
#pragma once

namespace hp::test {

struct Counters {
    int copies = 0;
    int moves = 0;
    int live = 0;
};

class Counted {
public:
    explicit Counted(Counters& counters, int value = 0) : value(value), _counters(&counters) { ++_counters->live; }
    Counted(const Counted& other) : value(other.value), _counters(other._counters) {
        ++_counters->copies;
        ++_counters->live;
    }
    Counted(Counted&& other) noexcept : value(other.value), _counters(other._counters) {
        ++_counters->moves;
        ++_counters->live;
    }
    Counted& operator=(const Counted& other) {
        value = other.value;
        ++_counters->copies;
        return *this;
    }
    Counted& operator=(Counted&& other) noexcept {
        value = other.value;
        ++_counters->moves;
        return *this;
    }
    ~Counted() { --_counters->live; }

    int value;

private:
    Counters* _counters;
};

}  // namespace hp::test
