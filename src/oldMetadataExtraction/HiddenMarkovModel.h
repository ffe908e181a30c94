#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

namespace Hmm {

// Observation symbols of a reference string; the model files number their emission columns by
// these codes, so the values are fixed.
enum TokenCode {
    TokenOther = 0,
    TokenAllCapsWord = 1,
    TokenWord = 2,
    TokenCapitalizedWord = 3,
    TokenDoubleQuote = 4,
    TokenApostropheBacktick = 5,
    TokenShortCapitalizedWord = 6,
    TokenConjunction = 7,
    TokenYear = 8,
    TokenNumber = 9,
    TokenDash = 11,
    TokenDot = 12,
    TokenComma = 13,
    TokenSemicolon = 14,
    TokenColon = 15,
    TokenOpeningBracket = 16,
    TokenClosingBracket = 17,
    TokenSlashes = 19,
    TokenEmail = 20,
    TokenPublicationWord = 21,
};

struct Token
{
    TokenCode code = TokenOther;
    // The piece of the input that made the token, with the blanks that followed it.
    QString text;
};

template <typename T> class Array2D
{
public:
    void resize(int rows, int cols)
    {
        m_rows.resize(rows);
        for (QVector<T> &row : m_rows)
            row.resize(cols);
    }
    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_rows.isEmpty() ? 0 : int(m_rows.first().size()); }
    QVector<T> &operator[](int row) { return m_rows[row]; }
    const QVector<T> &operator[](int row) const { return m_rows[row]; }

private:
    QVector<QVector<T>> m_rows;
};

// One entry of a model's list of state names.
class Object
{
public:
    Object() = default;
    Object(const QString &name, int index)
        : m_name(name)
        , m_index(index)
    {
    }
    bool operator==(int index) const { return m_index == index; }
    bool operator==(const QString &name) const { return m_name == name; }

    QString m_name;
    int m_index = 0;
    std::unique_ptr<Object> m_next;
};

} // namespace Hmm

// A discrete hidden Markov model read from a small text file. States are numbered 1..N, symbols
// 1..M; row and column 0 of the tables stay 0. Forward and Viterbi work with logarithms, so a
// long observation sequence does not underflow: Forward returns log P(O) and Viterbi fills delta
// and prob with log probabilities (minus infinity where a probability is 0).
class HiddenMarkovModel
{
public:
    HiddenMarkovModel();
    // Reads the model file at path (a file or resource path); throws OldClient::Exception (code 1)
    // when it cannot be read.
    HiddenMarkovModel(const QString &name, const QString &path);
    HiddenMarkovModel(const HiddenMarkovModel &other);
    HiddenMarkovModel &operator=(const HiddenMarkovModel &other);
    ~HiddenMarkovModel();

    [[nodiscard]] bool Read(const QString &path);
    void Init(int n, int m);

    // O[1..T] are the symbols; O[0] is not read. alpha: at least (T+1) x (N+1).
    double Forward(const QVector<int> &O, Hmm::Array2D<double> &alpha) const;
    void Viterbi(const QVector<int> &O, Hmm::Array2D<double> &delta, Hmm::Array2D<int> &psi,
        QVector<int> &q, double &prob) const;

    // log P(tokens); minus infinity when the tokens are impossible under the model.
    double GetLogProbability(const QVector<Hmm::Token> &tokens) const;
    // P(tokens) as a plain number: 0 for a long enough sequence; compare GetLogProbability.
    double GetProbability(const QVector<Hmm::Token> &tokens) const;
    // State name -> text of the tokens decoded into that state (the last run of each state).
    QMap<QString, QString> GetDistribution(const QVector<Hmm::Token> &tokens) const;

    void SetObject(const QString &name, int index);
    const Hmm::Object *FindObject(int index) const;
    const Hmm::Object *FindObject(const QString &name) const;
    QString GetObject(int index) const;
    int GetObject(const QString &name) const;
    int GetObjectsCount() const;

    int GetN() const { return m_N; }
    int GetM() const { return m_M; }
    QString GetName() const { return m_name; }

    // States 1..N and symbols 1..M, as in the file; 0 outside.
    double GetA(int i, int j) const;
    double GetB(int i, int k) const;
    double GetPi(int i) const;
    void SetA(int i, int j, double value);
    void SetB(int i, int k, double value);
    void SetPi(int i, double value);

    void Copy(HiddenMarkovModel &target) const;
    void Free();

private:
    int m_N = 0;
    int m_M = 0;
    Hmm::Array2D<double> m_A;
    Hmm::Array2D<double> m_B;
    QVector<double> m_pi;
    std::unique_ptr<Hmm::Object> m_objects;
    QString m_name;
};
