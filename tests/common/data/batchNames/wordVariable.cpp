namespace {
const int Word = 4;
}

int wordLength()
{
    return Word;
}
