// The floor of the tools' start-up benchmark: a C++ program that does nothing.
int main()
{
    return 0;
}
