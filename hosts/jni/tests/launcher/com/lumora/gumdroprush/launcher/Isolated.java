package com.lumora.gumdroprush.launcher;

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Runs a test's main class from jars that the system class loader cannot see, as on a
 * phone, where the application's classes live in a loader of their own and a thread that
 * native code attached finds only the system's classes.
 *
 * <p>Usage: Isolated JAR[:JAR...] MAIN_CLASS [ARGS...]
 */
public final class Isolated {
    private Isolated() {}

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.err.println("usage: Isolated JAR[:JAR...] MAIN_CLASS [ARGS...]");
            System.exit(2);
        }
        String[] jars = args[0].split(File.pathSeparator);
        URL[] urls = new URL[jars.length];
        for (int i = 0; i < jars.length; ++i) urls[i] = new File(jars[i]).toURI().toURL();
        String[] rest = new String[args.length - 2];
        System.arraycopy(args, 2, rest, 0, rest.length);
        try (URLClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Method main = loader.loadClass(args[1]).getMethod("main", String[].class);
            try {
                main.invoke(null, (Object) rest);
            } catch (InvocationTargetException failed) {
                failed.getCause().printStackTrace();
                System.exit(1);
            }
        }
    }
}
