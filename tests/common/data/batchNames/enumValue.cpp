namespace {
enum Pattern { Lead, Word };
}

int patternCount()
{
    return Word + 1;
}
