struct Word
{
    int letters = 0;
};

int lettersOf(const Word &word)
{
    return word.letters;
}
