/*
 * A section and row pair that compares, orders and hashes by both fields. This lets it key a QHash
 * or a sorted container, and Q_DECLARE_METATYPE lets it travel in a QVariant.
 */
#pragma once

#include <QHashFunctions>
#include <QMetaType>

// Position of a row (or collection item) in a sectioned list.
struct IndexPath
{
    int section = 0;
    int row = 0;

    int item() const { return row; }
    bool isValid() const { return section >= 0 && row >= 0; }

    friend bool operator==(const IndexPath &a, const IndexPath &b) { return a.section == b.section && a.row == b.row; }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        // The section decides first. For example, (0, 9) sorts before (1, 0).
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
    friend size_t qHash(const IndexPath &p, size_t seed = 0) noexcept { return qHashMulti(seed, p.section, p.row); }
};

Q_DECLARE_METATYPE(IndexPath)
