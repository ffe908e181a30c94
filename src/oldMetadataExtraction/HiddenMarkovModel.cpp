#include "HiddenMarkovModel.h"

#include "Exception.h"

#include <QFile>
#include <QRegExp>
#include <QTextStream>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kImpossible = -std::numeric_limits<double>::infinity();

double logOf(double p)
{
    return p > 0.0 ? std::log(p) : kImpossible;
}

// log(exp(a) + exp(b)) without leaving log space.
double logAdd(double a, double b)
{
    if (a == kImpossible)
        return b;
    if (b == kImpossible)
        return a;
    return a > b ? a + std::log1p(std::exp(b - a)) : b + std::log1p(std::exp(a - b));
}

struct LogTables
{
    Hmm::Array2D<double> A;
    Hmm::Array2D<double> B;
    QVector<double> pi;
};

LogTables logTables(int n, int m, const Hmm::Array2D<double> &A, const Hmm::Array2D<double> &B,
    const QVector<double> &pi)
{
    LogTables logs;
    logs.A.resize(n + 1, n + 1);
    logs.B.resize(n + 1, m + 1);
    logs.pi.resize(n + 1);
    for (int i = 0; i <= n; ++i) {
        logs.pi[i] = logOf(pi.value(i));
        for (int j = 0; j <= n; ++j)
            logs.A[i][j] = logOf(A[i][j]);
        for (int k = 0; k <= m; ++k)
            logs.B[i][k] = logOf(B[i][k]);
    }
    return logs;
}

// A symbol outside 1..M can be emitted by no state.
double emission(const LogTables &logs, int state, int symbol)
{
    return symbol >= 0 && symbol < logs.B.cols() ? logs.B[state][symbol] : kImpossible;
}

QVector<int> observations(const QVector<Hmm::Token> &tokens)
{
    QVector<int> O(tokens.size() + 1, 0);
    for (qsizetype t = 0; t < tokens.size(); ++t)
        O[t + 1] = tokens.at(t).code;
    return O;
}

} // namespace

HiddenMarkovModel::HiddenMarkovModel() = default;

HiddenMarkovModel::HiddenMarkovModel(const QString &name, const QString &path)
    : m_name(name)
{
    if (!Read(path))
        throw OldClient::Exception(1, u"Invalid HMM input file: '"_s + path + u"'"_s);
}

HiddenMarkovModel::HiddenMarkovModel(const HiddenMarkovModel &other)
{
    other.Copy(*this);
}

HiddenMarkovModel &HiddenMarkovModel::operator=(const HiddenMarkovModel &other)
{
    if (this != &other)
        other.Copy(*this);
    return *this;
}

HiddenMarkovModel::~HiddenMarkovModel()
{
    Free();
}

bool HiddenMarkovModel::Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    // Nothing of an earlier model may survive into this one.
    Free();

    QRegExp mLine(u"^M= (\\d+)$"_s);
    if (!mLine.exactMatch(in.readLine()))
        return false;
    const int m = mLine.cap(1).toInt();
    QRegExp nLine(u"^N= (\\d+)$"_s);
    if (!nLine.exactMatch(in.readLine()))
        return false;
    const int n = nLine.cap(1).toInt();

    QRegExp stateLine(u"^(\\d+)[ \t]+(.+)$"_s);
    for (int i = 0; i < n; ++i) {
        if (!stateLine.exactMatch(in.readLine()))
            break;
        SetObject(stateLine.cap(2), stateLine.cap(1).toInt());
    }

    if (in.readLine() != u"A:"_s)
        return false;
    Init(n, m);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            in >> m_A[i][j];
    }
    in.readLine();
    if (in.readLine() != u"B:"_s)
        return false;
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= m; ++k)
            in >> m_B[i][k];
    }
    in.readLine();
    if (in.readLine() != u"pi:"_s)
        return false;
    for (int i = 1; i <= n; ++i)
        in >> m_pi[i];
    return true;
}

void HiddenMarkovModel::Init(int n, int m)
{
    m_N = n;
    m_M = m;
    m_A.resize(n + 1, n + 1);
    m_B.resize(n + 1, m + 1);
    m_pi.resize(n + 1);
}

double HiddenMarkovModel::Forward(const QVector<int> &O, Hmm::Array2D<double> &alpha) const
{
    const int T = int(O.size()) - 1;
    if (T < 1 || m_N == 0)
        return kImpossible;
    const LogTables logs = logTables(m_N, m_M, m_A, m_B, m_pi);
    for (int i = 1; i <= m_N; ++i)
        alpha[1][i] = logs.pi[i] + emission(logs, i, O[1]);
    for (int t = 1; t < T; ++t) {
        for (int j = 1; j <= m_N; ++j) {
            double sum = kImpossible;
            for (int i = 1; i <= m_N; ++i)
                sum = logAdd(sum, alpha[t][i] + logs.A[i][j]);
            alpha[t + 1][j] = sum + emission(logs, j, O[t + 1]);
        }
    }
    double total = kImpossible;
    for (int i = 1; i <= m_N; ++i)
        total = logAdd(total, alpha[T][i]);
    return total;
}

void HiddenMarkovModel::Viterbi(const QVector<int> &O, Hmm::Array2D<double> &delta,
    Hmm::Array2D<int> &psi, QVector<int> &q, double &prob) const
{
    const int T = int(O.size()) - 1;
    prob = kImpossible;
    if (T < 1)
        return;
    q[T] = 1;
    if (m_N == 0)
        return;
    const LogTables logs = logTables(m_N, m_M, m_A, m_B, m_pi);
    for (int i = 1; i <= m_N; ++i) {
        delta[1][i] = logs.pi[i] + emission(logs, i, O[1]);
        psi[1][i] = 0;
    }
    for (int t = 2; t <= T; ++t) {
        for (int j = 1; j <= m_N; ++j) {
            double best = kImpossible;
            int from = 1;
            for (int i = 1; i <= m_N; ++i) {
                const double v = delta[t - 1][i] + logs.A[i][j];
                if (v > best) {
                    best = v;
                    from = i;
                }
            }
            delta[t][j] = best + emission(logs, j, O[t]);
            psi[t][j] = from;
        }
    }
    for (int i = 1; i <= m_N; ++i) {
        if (delta[T][i] > prob) {
            prob = delta[T][i];
            q[T] = i;
        }
    }
    for (int t = T - 1; t >= 1; --t)
        q[t] = psi[t + 1][q[t + 1]];
}

double HiddenMarkovModel::GetLogProbability(const QVector<Hmm::Token> &tokens) const
{
    if (tokens.isEmpty())
        return kImpossible;
    const QVector<int> O = observations(tokens);
    Hmm::Array2D<double> alpha;
    alpha.resize(int(O.size()), m_N + 1);
    return Forward(O, alpha);
}

double HiddenMarkovModel::GetProbability(const QVector<Hmm::Token> &tokens) const
{
    return std::exp(GetLogProbability(tokens));
}

QMap<QString, QString> HiddenMarkovModel::GetDistribution(const QVector<Hmm::Token> &tokens) const
{
    QMap<QString, QString> result;
    if (tokens.isEmpty())
        return result;
    const QVector<int> O = observations(tokens);
    Hmm::Array2D<double> delta;
    delta.resize(int(O.size()), m_N + 1);
    Hmm::Array2D<int> psi;
    psi.resize(int(O.size()), m_N + 1);
    QVector<int> q(O.size(), 0);
    double prob = 0.0;
    Viterbi(O, delta, psi, q, prob);

    QString label;
    QString text;
    int previous = -1;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const int state = q[t + 1];
        if (state != previous) {
            if (!label.isEmpty())
                result.insert(label, text);
            // A state the file left unnamed gathers no field.
            label = GetObject(state);
            text.clear();
        }
        text += tokens.at(t).text;
        previous = state;
    }
    if (!label.isEmpty())
        result.insert(label, text);
    return result;
}

void HiddenMarkovModel::SetObject(const QString &name, int index)
{
    for (Hmm::Object *entry = m_objects.get(); entry; entry = entry->m_next.get()) {
        if (*entry == index) {
            entry->m_name = name;
            return;
        }
    }
    auto created = std::make_unique<Hmm::Object>(name, index);
    if (!m_objects) {
        m_objects = std::move(created);
        return;
    }
    // Never in front of the first entry; before the first later entry with a greater index.
    Hmm::Object *entry = m_objects.get();
    while (entry->m_next && !(entry->m_next->m_index > index))
        entry = entry->m_next.get();
    created->m_next = std::move(entry->m_next);
    entry->m_next = std::move(created);
}

const Hmm::Object *HiddenMarkovModel::FindObject(int index) const
{
    for (const Hmm::Object *entry = m_objects.get(); entry; entry = entry->m_next.get()) {
        if (*entry == index)
            return entry;
    }
    return nullptr;
}

const Hmm::Object *HiddenMarkovModel::FindObject(const QString &name) const
{
    for (const Hmm::Object *entry = m_objects.get(); entry; entry = entry->m_next.get()) {
        if (*entry == name)
            return entry;
    }
    return nullptr;
}

QString HiddenMarkovModel::GetObject(int index) const
{
    const Hmm::Object *entry = FindObject(index);
    return entry ? entry->m_name : QString();
}

int HiddenMarkovModel::GetObject(const QString &name) const
{
    const Hmm::Object *entry = FindObject(name);
    return entry ? entry->m_index : 0;
}

int HiddenMarkovModel::GetObjectsCount() const
{
    int count = 0;
    for (const Hmm::Object *entry = m_objects.get(); entry; entry = entry->m_next.get())
        ++count;
    return count;
}

double HiddenMarkovModel::GetA(int i, int j) const
{
    return i >= 1 && i <= m_N && j >= 1 && j <= m_N ? m_A[i][j] : 0.0;
}

double HiddenMarkovModel::GetB(int i, int k) const
{
    return i >= 1 && i <= m_N && k >= 1 && k <= m_M ? m_B[i][k] : 0.0;
}

double HiddenMarkovModel::GetPi(int i) const
{
    return i >= 1 && i <= m_N ? m_pi[i] : 0.0;
}

void HiddenMarkovModel::SetA(int i, int j, double value)
{
    if (i >= 1 && i <= m_N && j >= 1 && j <= m_N)
        m_A[i][j] = value;
}

void HiddenMarkovModel::SetB(int i, int k, double value)
{
    if (i >= 1 && i <= m_N && k >= 1 && k <= m_M)
        m_B[i][k] = value;
}

void HiddenMarkovModel::SetPi(int i, double value)
{
    if (i >= 1 && i <= m_N)
        m_pi[i] = value;
}

void HiddenMarkovModel::Copy(HiddenMarkovModel &target) const
{
    target.m_N = m_N;
    target.m_M = m_M;
    target.m_A = m_A;
    target.m_B = m_B;
    target.m_pi = m_pi;
    target.m_objects.reset();
    for (const Hmm::Object *entry = m_objects.get(); entry; entry = entry->m_next.get())
        target.SetObject(entry->m_name, entry->m_index);
}

void HiddenMarkovModel::Free()
{
    m_A.resize(0, 0);
    m_B.resize(0, 0);
    m_pi.clear();
    m_N = 0;
    m_M = 0;
    // Iteratively, so a long chain cannot exhaust the stack.
    while (m_objects)
        m_objects = std::move(m_objects->m_next);
}
