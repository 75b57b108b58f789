// A ring buffer of fixed capacity: the oldest entry makes room for a new one.
#include <cstddef>
#include <stdexcept>

namespace util {

/* Entries are kept in one array; head is the oldest,
   and count says how many there are. */
template <typename T, std::size_t N>
class RingBuffer {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    void push(const T& value) {
        items_[(head_ + count_) % N] = value;
        if (count_ < N) {
            ++count_;
        } else {
            head_ = (head_ + 1) % N;
        }
    }

    T pop() {
        if (empty()) throw std::out_of_range("pop on an empty \"ring\"");
        T value = items_[head_];
        head_ = (head_ + 1) % N;
        --count_;
        return value;
    }

private:
    T items_[N];
    std::size_t head_ = 0, count_ = 0;
};

enum class Level { quiet, normal, verbose };

struct Options {
    Level level = Level::normal;
    const char* path = "C:\\logs\\";  // a backslash before the closing quote
};

}  // namespace util

int main(int argc, char* argv[]) {
    util::RingBuffer<int, 4> ring;
    for (int i = 0; i < argc * 3; ++i) ring.push(i);
    switch (ring.size()) {
    case 0:
        return 1;
    default:
        while (!ring.empty()) static_cast<void>(ring.pop());
    }
    return sizeof(util::Options) > 0 ? 0 : 2;
}
