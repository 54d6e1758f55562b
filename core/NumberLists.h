#pragma once
// Lists of element numbers kept one after another in one array: the scene's
// faces (the point numbers around each face) and cells (the face numbers of
// each cell). One allocation for all lists, so a pass over every face reads
// memory in order.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace quadralis {

class NumberLists {
public:
    // How many lists.
    int size() const { return static_cast<int>(ends_.size()); }
    bool empty() const { return ends_.empty(); }
    // How many numbers in all the lists together.
    std::size_t totalSize() const { return numbers_.size(); }

    // List `index`, counted from 0. Like operator[] of a vector, it checks nothing.
    std::span<const int> operator[](int index) const
    {
        const std::size_t end = ends_[static_cast<std::size_t>(index)];
        const std::size_t begin = index == 0 ? 0 : ends_[static_cast<std::size_t>(index) - 1];
        return {numbers_.data() + begin, end - begin};
    }

    void add(std::span<const int> list)
    {
        numbers_.insert(numbers_.end(), list.begin(), list.end());
        ends_.push_back(numbers_.size());
    }
    void add(std::initializer_list<int> list) { add(std::span<const int>(list.begin(), list.size())); }

    // A list made in place, number by number, as a reader finds them: the
    // numbers appended since the last list ended, until endList() adds them
    // as the next list.
    void append(int number) { numbers_.push_back(number); }
    void endList() { ends_.push_back(numbers_.size()); }
    std::span<const int> openList() const
    {
        const std::size_t begin = ends_.empty() ? 0 : ends_.back();
        return {numbers_.data() + begin, numbers_.size() - begin};
    }

    void clear()
    {
        numbers_.clear();
        ends_.clear();
    }
    void reserve(std::size_t lists, std::size_t numbers)
    {
        ends_.reserve(lists);
        numbers_.reserve(numbers);
    }

    friend bool operator==(const NumberLists &, const NumberLists &) = default;

private:
    std::vector<int> numbers_;
    std::vector<std::size_t> ends_;  // ends_[k]: one past the last number of list k
};

}  // namespace quadralis
