#pragma once

#include <QWidget>

// An empty view where a share menu would go; it has nothing of its own yet.
class VLMAShareMenuView : public QWidget
{
    Q_OBJECT
public:
    explicit VLMAShareMenuView(QWidget *parent = nullptr);
};
