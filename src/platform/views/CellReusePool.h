#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Cells waiting for reuse, by reuse identifier, and the factories that make
// new ones when none waits. Shared by the list and the grid so both reuse
// cells the same way.
template <typename Cell>
class CellReusePool
{
public:
    void registerFactory(const QString &identifier, std::function<Cell *()> factory)
    {
        m_factories.insert(identifier, std::move(factory));
    }

    // A waiting cell made ready for a new row, else a new one from the
    // registered factory, else nullptr.
    Cell *dequeue(const QString &identifier)
    {
        QList<Cell *> &pool = m_pool[identifier];
        while (!pool.isEmpty()) {
            Cell *cell = pool.takeLast();
            if (!cell)
                continue;
            cell->prepareForReuse();
            return cell;
        }
        const auto factory = m_factories.constFind(identifier);
        if (factory != m_factories.constEnd() && *factory)
            return (*factory)();
        return nullptr;
    }

    // A cell leaving the screen loses its pressed and selected look and waits
    // under its identifier; one without an identifier cannot be handed out
    // again and goes.
    void recycle(Cell *cell)
    {
        cell->hide();
        cell->setHighlighted(false);
        cell->setSelected(false);
        if (cell->reuseIdentifier().isEmpty())
            cell->deleteLater();
        else
            m_pool[cell->reuseIdentifier()].append(cell);
    }

    // A cell the data source handed back by itself while it still waited here.
    void forget(Cell *cell) { m_pool[cell->reuseIdentifier()].removeAll(cell); }

private:
    QHash<QString, QList<Cell *>> m_pool;
    QHash<QString, std::function<Cell *()>> m_factories;
};
