namespace {
int pages(int count)
{
    return count * 2;
}
}

int doubled()
{
    return pages(2);
}
