#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Tables of test cases whose rows carry a name field.
namespace cases {

// Names each test of a table after its row, for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Prints a row as its name in failure messages. A test file brings it in with
// `using cases::PrintTo;` where its rows are declared, so that GoogleTest finds it beside them;
// a row type with a PrintTo of its own keeps that one.
template <class Case>
    requires requires(const Case& row) { row.name; }
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

}  // namespace cases

using cases::CaseName;
