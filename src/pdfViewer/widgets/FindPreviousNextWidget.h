#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class LabelWithElide;
class QPushButton;
class QVariantAnimation;
class SearchBarCentralWidget;

// The bar that slides down over the top of the page widget while a text search is active:
// which match is current, how many there are, Previous, Next and a close button. It keeps the
// parent's width. Hidden while rolled up.
class FindPreviousNextWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit FindPreviousNextWidget(QWidget *parent = nullptr);
    ~FindPreviousNextWidget() override;

    // index is zero-based; both buttons are enabled exactly when there are matches.
    void setMatchState(int index, int count, const QString &query);
    // The query is being looked for: no matches yet, and the bar says so; the next
    // setMatchState() tells what was found.
    void setSearching(const QString &query);
    int matchIndex() const { return m_matchIndex; }
    int matchCount() const { return m_matchCount; }
    QString query() const { return m_query; }
    QString matchText() const;

    QWidget *centralWidget() const;
    // The target of the last slide, not whether it has finished.
    bool contentsVisible() const { return m_contentsVisible; }
    void resizeToParentWidth();
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void slideDown();
    void rollUp();
    // A call during a slide reverses it from where it is.
    void setContentsVisible(bool visible);
    // Rolls the bar up, then tells closeClicked().
    void closeSearch();

Q_SIGNALS:
    void findNext();
    void findPrevious();
    void closeClicked();
    void matchStateChanged();
    // At the start of a slide that opens or closes the bar; not for a call that leaves it as it
    // was.
    void opened();
    void closed();

private:
    void applyExpansion(double expansion);

    SearchBarCentralWidget *m_central;
    QHBoxLayout *m_layout;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    LabelWithElide *m_label;
    int m_matchIndex = 0;
    int m_matchCount = 0;
    QString m_query;
    bool m_searching = false;
    bool m_contentsVisible = false;
    double m_expansion = 0;
    QVariantAnimation *m_slide;
};
