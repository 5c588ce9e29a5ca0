#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "library/store.h"

// A library store that keeps its documents in memory and answers at once: for tests and the
// fuzzers, which look at what was written, removed and claimed, and can make writes fail or an
// artwork be claimed by another window.
struct MemoryStore : library::Store {
    using Bytes = std::vector<std::uint8_t>;

    std::map<std::string, Bytes> documents;
    std::map<std::string, std::int64_t> changed;
    std::string last;
    std::set<std::string> claimedElsewhere;
    std::set<std::string> claims;
    std::string failure;  // every write fails with it while set
    std::vector<std::string> writes;
    std::vector<std::string> removals;
    std::optional<std::string> lastOutcome;
    int nextId = 1;

    std::string name() const override { return "/lib"; }
    library::Listing list() override {
        library::Listing listing;
        for (const auto& [id, bytes] : documents) {
            listing.entries.push_back({id, changed[id]});
        }
        return listing;
    }
    std::string newId() override { return "a" + std::to_string(nextId++); }
    void read(const std::string& id, std::function<void(library::Stored)> done) override {
        const auto found = documents.find(id);
        done(found == documents.end() ? library::Stored{} : library::Stored{found->second, {}});
    }
    void write(const std::string& id, Bytes bytes) override {
        writes.push_back(id);
        if (failure.empty()) {
            documents[id] = std::move(bytes);
            changed[id] = static_cast<std::int64_t>(writes.size()) + 1000;
        }
        lastOutcome = failure;
    }
    std::optional<std::string> outcome() override { return std::exchange(lastOutcome, {}); }
    void finish() override {}
    std::string remove(const std::string& id) override {
        removals.push_back(id);
        documents.erase(id);
        return {};
    }
    std::string lastOpened() override { return last; }
    void setLastOpened(const std::string& id) override { last = id; }
    bool claim(const std::string& id) override {
        if (claimedElsewhere.count(id) != 0) {
            return false;
        }
        claims.insert(id);
        return true;
    }
    void release(const std::string& id) override { claims.erase(id); }

    // The cells of a stored artwork, or none when it is not stored.
    std::vector<ui::Color> cellsOf(const std::string& id) const {
        const auto found = documents.find(id);
        if (found == documents.end()) {
            return {};
        }
        return document::decode(found->second).cells;
    }
};
