#pragma once
// A grid control (TStringGrid or one derived from it) that counts the lines it places on its
// client and the scrolls of its top-left cell: the work its paints, hit tests and jumps do,
// which does not depend on how busy the machine is.
template <class Grid>
class CountingGrid : public Grid {
public:
    using Grid::Grid;
    // Far above what placing the lines that show takes. Past it a line shows nowhere, so that
    // a grid that looks at every one of many lines fails at once instead of summing them all.
    static constexpr int kPlacedLimit = 5000;
    mutable int placed = 0;
    int scrolls = 0;

    // The counts start from nothing for the action.
    template <class Action>
    void Count(Action action) {
        placed = scrolls = 0;
        action();
    }

protected:
    int LinePos(bool horz, int line) const override {
        return ++placed > kPlacedLimit ? -1 : Grid::LinePos(horz, line);
    }
    void TopLeftChanged() override {
        ++scrolls;
        Grid::TopLeftChanged();
    }
};
