/* A tiny library that the run-time loader test loads by name. */
int SampleAdd(int a, int b)
{
    return a + b;
}
